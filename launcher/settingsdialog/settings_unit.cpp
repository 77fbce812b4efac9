/*
 * Builds and runs the settings dialog: a main-program panel with option boxes, file pickers, a
 * title field and a hot-key editor, and a floating-window panel with transparency, file fields and
 * three boxes. Construction builds and scales both panels and wraps each option box so its click
 * reaches the shared Settings object. It then fills the controls from Settings and the config
 * store. A listener moves a box when code changes its flag. File and title choices go through
 * ConfigStore::Change and are applied to Settings or an owner only when that call succeeds. While
 * filled_ is false, the box wrappers and the slider ignore changes.
 */
#include "launcher/settingsdialog/settings_unit.h"

#include "kq_units.h"
#include "launcher/settings/config_ini.h"
#include "launcher/hotkeys/hotkey_text.h"
#include "launcher/settings/vr_units_settings.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "skin/icon_index.h"
#include "ui/image_list.h"
#include "ui/skinned.h"

namespace vr {

// The first dialog constructed registers itself here and clears the pointer in its destructor;
// later instances leave it pointing at the first.
TForm_Settings* Form_Settings = nullptr;

namespace {

constexpr int kImageDelete = skin::kIconDelete;  // 41
constexpr int kImageAdd = skin::kIconAdd;        // 42
// The hot-key page chooses button images by these indices, and SetHotkeyButtonImage shows whatever
// it returns, so both sides must name the same icons.
static_assert(kImageDelete == hotkey_page::kImageDelete && kImageAdd == hotkey_page::kImageAdd);

// Starting folder for the three sound pickers, resolved by KqUnits::GetFullPath.
std::wstring SoundFolder() { return KqUnits::GetFullPath(L"WAV\\"); }

// Layout of the field rows.
constexpr int kMargin = 16;
constexpr int kLabelWidth = 84;
// Fields start right of the label column: 16 + 84 + 4 = 104 design pixels.
constexpr int kFieldLeft = kMargin + kLabelWidth + 4;
constexpr int kRowHeight = 24;

// The panels are laid out in pixels of a 96-DPI screen; their fonts follow
// the screen's DPI, so the panel and what it holds grow with them.
void ScaleToScreen(ui::Panel& panel) {
    // The panel is placed at the client origin with the size ui::Scale gives; ui::ScaleChildren
    // then handles what it holds.
    panel.SetBounds(0, 0, ui::Scale(panel.Width()), ui::Scale(panel.Height()));
    ui::ScaleChildren(panel);
}

}  // namespace

// Order matters. The panels must exist before they are scaled and before MirrorBoxes wraps their
// handlers. The floating panel is hidden so the main panel is the one fitted. Fill runs last and
// leaves filled_ true, so clicks from then on take effect.
TForm_Settings::TForm_Settings(SettingsDialogParts parts, rt::TComponent* owner)
    : ui::SkinnedForm(L"TForm_Settings", owner), parts_(std::move(parts)) {
    Name = L"Form_Settings";
    ShowMinimize = false;
    Position = ui::FormPosition::ScreenCenter;
    SetCaption(L"主程序设置");
    OpenDialog = new ui::OpenDialog(this);
    OpenPictureDialog = new ui::OpenDialog(this);
    BuildMainPanel();
    BuildFloatingPanel();
    ScaleToScreen(*Panel_Main);
    ScaleToScreen(*Panel_FL);
    Panel_FL->Hide();
    FitPanel(Panel_Main);
    MirrorBoxes();
    Fill();
    if (!Form_Settings) Form_Settings = this;
}

// The ten main boxes already carry CheckEvent from BuildMainPanel, while the three floating boxes
// have no handler, so their wrapper only sets the flag.
void TForm_Settings::MirrorBoxes() {
    mirrored_ = {{Check_WindowSize, Flag::WindowSize},
                 {Check_WindowLT, Flag::WindowPosition},
                 {Check_ExecuteAutoHide, Flag::ExecuteAutoHide},
                 {Check_DbClick, Flag::DbClick},
                 {Check_AutoRun, Flag::AutoRun},
                 {Check_Monitor_Desktop, Flag::MonitorDesktop},
                 {Check_EnableRecycleBin, Flag::EnableRecycleBin},
                 {Check_WriteLog, Flag::WriteLog},
                 {Check_Update, Flag::CheckUpdate},
                 {Check_EnabledHX, Flag::RunRecords},
                 {Check_FMOD, Flag::FloatingOnTop},
                 {Check_FWindowLT, Flag::RememberFloatingPlace},
                 {Check_SHOWFL, Flag::ShowFloating}};
    // A box's own handler runs first (it may put the box back, as the
    // start-with-Windows switch does); the settings take the final state.
    for (auto& [box, flag] : mirrored_) {
        // The existing handler is moved into the wrapper, which becomes the box's only click
        // handler.
        auto handler = std::move(box->OnClick);
        box->OnClick = [this, handler, flag = flag](ui::Control& sender) {
            // Changes made while Fill sets the boxes are ignored, so filling never writes a flag
            // back.
            if (!filled_) return;
            if (handler) handler(sender);
            // Checked() is read after the handler runs: if ApplyAutoRun put the start-with-Windows
            // box back, the flag records the state actually reached, not the click.
            AppSettings().Set(flag, static_cast<ui::CheckBox&>(sender).Checked());
        };
    }
    // The settings may outlive the dialog (tests make several).
    std::weak_ptr<bool> alive = alive_;
    // The listener stays in Settings after the dialog is gone; the weak pointer expires with
    // alive_, so a later change never reaches a destroyed form.
    AppSettings().Listen([this, alive](Flag flag) {
        if (!alive.expired()) FollowSetting(flag);
    });
}

// Linear search over the thirteen pairs; nullptr for a flag with no box.
ui::CheckBox* TForm_Settings::BoxOf(Flag flag) const {
    for (auto& [box, f] : mirrored_)
        if (f == flag) return box;
    return nullptr;
}

// A setting changed by code: the box follows, running its handler as a
// click does, and is disabled when the setting was withdrawn.
void TForm_Settings::FollowSetting(Flag flag) {
    ui::CheckBox* box = BoxOf(flag);
    if (!box) return;
    const Settings& settings = AppSettings();
    box->SetChecked(settings.On(flag));
    // A withdrawn flag ends up both unchecked and disabled; Withdraw reports even an already-off
    // flag, so this still runs.
    box->SetEnabled(settings.Available(flag));
}

TForm_Settings::~TForm_Settings() {
    if (Form_Settings == this) Form_Settings = nullptr;
    DestroyComponents();
}

ui::CheckBox* TForm_Settings::AddCheck(ui::Control* parent, const wchar_t* caption, int x, int y) {
    auto* box = new ui::CheckBox(parent, caption);
    // A fixed 170 by 22 design size; the floating panel narrows its three boxes afterwards.
    box->SetBounds(x, y, 170, 22);
    return box;
}

// A right-aligned label in the label column and a read-only edit with a button, so the path is set
// by the dialog's code rather than typed.
ui::ButtonEdit* TForm_Settings::AddFileField(ui::Control* parent, const wchar_t* label, int y) {
    auto* l = new ui::Label(parent);
    l->AutoSize = false;
    l->Alignment = ui::TextAlign::Right;
    l->SetText(label);
    l->SetBounds(kMargin, y + 3, kLabelWidth, kRowHeight - 4);
    auto* edit = new ui::ButtonEdit(parent);
    // With kFieldLeft at 104, the field ends kMargin short of kMainWidth.
    edit->SetBounds(kFieldLeft, y, kMainWidth - kMargin - kFieldLeft, kRowHeight);
    edit->EditBox().SetReadOnly(true);
    return edit;
}

void TForm_Settings::BuildMainPanel() {
    Panel_Main = new ui::Panel(this);
    Panel_Main->Name = L"Panel_Main";
    Panel_Main->SetBounds(0, 0, kMainWidth, kMainHeight);

    // The ten boxes, two columns, filled down the first column then the second.
    auto* boxes = new ui::GroupBox(Panel_Main, L"程序选项");
    boxes->SetBounds(10, 8, kMainWidth - 20, 166);
    // Rows are at 34, 61, 88, 115 and 142, so the last box ends at 164, inside the group box
    // spanning 8 to 174. The boxes are children of the panel, drawn over the group box.
    const int col1 = 32, col2 = 216, top = 34, step = 27;
    Check_WindowSize = AddCheck(Panel_Main, L"记忆窗口大小", col1, top);
    Check_WindowLT = AddCheck(Panel_Main, L"记忆窗口位置", col1, top + step);
    Check_ExecuteAutoHide = AddCheck(Panel_Main, L"运行项目自动隐藏", col1, top + 2 * step);
    Check_DbClick = AddCheck(Panel_Main, L"双击运行项目", col1, top + 3 * step);
    Check_AutoRun = AddCheck(Panel_Main, L"开机自运行", col1, top + 4 * step);
    Check_Monitor_Desktop = AddCheck(Panel_Main, L"监视桌面创建快捷方式", col2, top);
    Check_EnableRecycleBin = AddCheck(Panel_Main, L"启用回收站", col2, top + step);
    Check_WriteLog = AddCheck(Panel_Main, L"写日志", col2, top + 2 * step);
    Check_Update = AddCheck(Panel_Main, L"自动检查更新", col2, top + 3 * step);
    Check_EnabledHX = AddCheck(Panel_Main, L"启用运行记录", col2, top + 4 * step);
    // Every main box gets CheckEvent, which acts only for the start-with-Windows box; MirrorBoxes
    // later wraps these handlers.
    for (ui::CheckBox* box : {Check_WindowSize, Check_WindowLT, Check_ExecuteAutoHide, Check_DbClick, Check_AutoRun,
                              Check_Monitor_Desktop, Check_EnableRecycleBin, Check_WriteLog, Check_Update,
                              Check_EnabledHX})
        box->OnClick = [this](ui::Control& sender) { CheckEvent(sender); };
    Check_Monitor_Desktop->Name = L"Check_Monitor_Desktop";

    auto* files = new ui::GroupBox(Panel_Main, L"文件与标题");
    files->SetBounds(10, 182, kMainWidth - 20, 186);
    // Four file rows 32 pixels apart, at 206, 238, 270 and 302; the title row follows at 334,
    // inside the group's 182 to 368.
    int y = 206;
    Edit_Browse = AddFileField(Panel_Main, L"执行浏览器: ", y);
    Edit_WAVM = AddFileField(Panel_Main, L"菜单音效: ", y += 32);
    Edit_WAVS = AddFileField(Panel_Main, L"快速栏音效: ", y += 32);
    Edit_MNWAV = AddFileField(Panel_Main, L"提示音效: ", y += 32);
    Edit_Browse->OnButtonClick = [this](ui::Control&) { Edit_BrowseButtonClick(); };
    Edit_WAVM->OnButtonClick = [this](ui::Control&) { Edit_WAVMButtonClick(); };
    Edit_WAVS->OnButtonClick = [this](ui::Control&) { Edit_WAVSButtonClick(); };
    Edit_MNWAV->OnButtonClick = [this](ui::Control&) { Edit_MNWAVButtonClick(); };

    y += 32;
    auto* titleLabel = new ui::Label(Panel_Main);
    titleLabel->AutoSize = false;
    titleLabel->Alignment = ui::TextAlign::Right;
    titleLabel->SetText(L"标题扩名: ");
    titleLabel->SetBounds(kMargin, y + 3, kLabelWidth, kRowHeight - 4);
    // Square 28-pixel buttons sit at the right margin, and the edit before each one stops 4 pixels
    // short of it.
    const int buttonSize = kRowHeight + 4;
    const int right = kMainWidth - kMargin;
    Edit_TitleEx = new ui::Edit(Panel_Main);
    Edit_TitleEx->SetBounds(kFieldLeft, y, right - kFieldLeft - buttonSize - 4, kRowHeight);
    // Skinned speed buttons: a picture of the skin's set, the hint in the
    // skin's hint box below the cursor.
    ButtonImages = ui::CreateSkinImages(this, 16);
    Button_SaveDiyTitle = new ui::SpeedButton(Panel_Main, skin::kIconBackup, L"扩充主窗口标题.");
    Button_SaveDiyTitle->Images = ButtonImages;
    Button_SaveDiyTitle->SetBounds(right - buttonSize, y - 2, buttonSize, buttonSize);
    Button_SaveDiyTitle->OnClick = [this](ui::Control&) { Button_SaveDiyTitleClick(); };

    auto* keys = new ui::GroupBox(Panel_Main, L"热键");
    keys->SetBounds(10, 376, kMainWidth - 20, 100);
    // Two rows, at 400 and 434, inside the group spanning 376 to 476.
    y = 400;
    auto* kindLabel = new ui::Label(Panel_Main);
    kindLabel->AutoSize = false;
    kindLabel->Alignment = ui::TextAlign::Right;
    kindLabel->SetText(L"热键选项: ");
    kindLabel->SetBounds(kMargin, y + 3, kLabelWidth, kRowHeight - 4);
    HotKeyType = new ui::ComboBox(Panel_Main, true);
    HotKeyType->SetBounds(kFieldLeft, y, right - kFieldLeft, kRowHeight);
    // Item positions are the indices passed to hotkey_page::KindOfIndex and hotkey_page::Click.
    HotKeyType->Add(L"主窗口显示/隐藏");
    HotKeyType->Add(L"运行文件");
    HotKeyType->Add(L"呼出隐藏悬浮窗");
    HotKeyType->OnChange = [this](ui::Control&) { HotKeyTypeChange(); };
    y += 34;
    auto* keyLabel = new ui::Label(Panel_Main);
    keyLabel->AutoSize = false;
    keyLabel->Alignment = ui::TextAlign::Right;
    keyLabel->SetText(L"热键: ");
    keyLabel->SetBounds(kMargin, y + 3, kLabelWidth, kRowHeight - 4);
    SETHOTKEY = new ui::HotKeyEdit(Panel_Main);
    SETHOTKEY->SetBounds(kFieldLeft, y, right - kFieldLeft - buttonSize - 4, kRowHeight);
    Button_SetHotkey = new ui::SpeedButton(Panel_Main, kImageAdd, L"添加/删除热键.");
    Button_SetHotkey->Images = ButtonImages;
    Button_SetHotkey->SetBounds(right - buttonSize, y - 2, buttonSize, buttonSize);
    Button_SetHotkey->OnClick = [this](ui::Control&) { Button_SetHotkeyClick(); };
    // The button starts on the add image; HotKeyTypeChange later picks the image from the shown
    // key.
    SetHotkeyButtonImage(kImageAdd);
}

void TForm_Settings::BuildFloatingPanel() {
    Panel_FL = new ui::Panel(this);
    Panel_FL->Name = L"Panel_FL";
    Panel_FL->SetBounds(0, 0, kFloatingWidth, kFloatingHeight);

    auto* group = new ui::GroupBox(Panel_FL, L"悬浮窗");
    group->SetBounds(10, 8, kFloatingWidth - 20, kFloatingHeight - 16);
    auto* alphaLabel = new ui::Label(Panel_FL);
    alphaLabel->SetText(L"悬浮窗透明度 ↓ ");
    alphaLabel->SetBounds(kMargin + 8, 30, 150, 20);
    Slider_FA = new ui::TrackBar(Panel_FL);
    Slider_FA->SetBounds(kMargin + 4, 50, kFloatingWidth - 2 * kMargin - 8, 30);
    // cfg::AlphaFromSlider and cfg::SliderFromAlpha convert between this 0 to cfg::kSliderMax
    // position and the stored alpha.
    Slider_FA->SetRange(0, cfg::kSliderMax);
    Slider_FA->OnChange = [this](ui::Control&) { Slider_FAChange(); };
    // Moving the slider applies the value and holds it in memory; releasing the mouse saves it.
    Slider_FA->OnMouseUp = [this](ui::Control&, ui::MouseButton, unsigned, int, int) { Slider_FAMouseUp(); };

    Edit_FL = AddFileField(Panel_FL, L"悬浮窗文件: ", 90);
    Edit_FIMG = AddFileField(Panel_FL, L"悬浮窗图片: ", 122);
    Edit_FL->OnButtonClick = [this](ui::Control&) { Edit_FLButtonClick(); };
    Edit_FIMG->OnButtonClick = [this](ui::Control&) { Edit_FIMGButtonClick(); };

    const int y = 160;
    // The three boxes share one row at y 160, each narrowed (104, 118 and 90 pixels) so they fit
    // side by side.
    Check_FMOD = AddCheck(Panel_FL, L"悬浮窗在最前", kMargin + 8, y);
    Check_FMOD->SetWidth(104);
    Check_FWindowLT = AddCheck(Panel_FL, L"记忆悬浮窗位置", kMargin + 128, y);
    Check_FWindowLT->SetWidth(118);
    Check_SHOWFL = AddCheck(Panel_FL, L"显示悬浮窗", kMargin + 262, y);
    Check_SHOWFL->SetWidth(90);
    // Under the boxes, right-aligned with the fields.
    Button_ReFl = new ui::Button(Panel_FL, L"还原默认");
    Button_ReFl->SetBounds(kFloatingWidth - kMargin - 84, 190, 84, 28);
    Button_ReFl->OnClick = [this](ui::Control&) { Button_ReFlClick(); };
}

// ---- Fill ----

void TForm_Settings::Fill() {
    // Stays false while controls are set, so the box wrappers and Slider_FAChange ignore the
    // changes Fill makes.
    filled_ = false;
    const Settings& settings = AppSettings();
    for (auto& [box, flag] : mirrored_) {
        box->SetChecked(settings.On(flag));
        box->SetEnabled(settings.Available(flag));
    }
    Edit_Browse->SetText(settings.DefaultBrowser());
    Edit_WAVM->SetText(settings.MenuSound());
    Edit_WAVS->SetText(settings.TabSound());
    Edit_MNWAV->SetText(settings.PromptSound());
    Edit_TitleEx->SetText(settings.TitleExtension());
    // Transparency and the image path are read from the config store rather than from Settings.
    const rt::IniStore& ini = Config().Ini();
    Slider_FA->SetPosition(cfg::SliderFromAlpha(cfg::Read(ini, cfg::ABValue)));
    Edit_FL->SetText(settings.FloatingDllPath());
    Edit_FIMG->SetText(cfg::Read(ini, cfg::ImagePath));
    filled_ = true;
}

// ---- Showing ----

// The dialog takes the panel's design size, which the panel then fills
// inside the skinned frame (a skin with another caption height changes the
// frame, never the panel).
void TForm_Settings::FitPanel(ui::Panel* panel) {
    const bool main = panel == Panel_Main;
    // The design size is scaled the same way ScaleToScreen scaled the panel, so the frame and the
    // panel agree.
    const int w = ui::Scale(main ? kMainWidth : kFloatingWidth), h = ui::Scale(main ? kMainHeight : kFloatingHeight);
    ShowContent(*panel, w, h);
}

// Hides the other panel, fits the dialog to this one, sets the caption and shows the dialog
// modally.
void TForm_Settings::ShowPanel(ui::Panel* panel, const wchar_t* caption) {
    ui::Panel* other = panel == Panel_Main ? Panel_FL : Panel_Main;
    other->Hide();
    FitPanel(panel);
    SetCaption(caption);
    ShowModal();
}

void TForm_Settings::ShowProgramSettings() { ShowPanel(Panel_Main, L"主程序设置"); }
void TForm_Settings::ShowFloatingSettings() {
    // The ticked box says the window shows: one its own menu hid comes back.
    if (parts_.showHiddenFloating) parts_.showHiddenFloating();
    ShowPanel(Panel_FL, L"悬浮窗设置");
}

// ---- Program panel ----

// The ten boxes of Panel_Main. Every box but the start-with-Windows switch acts
// through the settings object once this returns: its owner acts, its key is
// written and the file saved (SettingsKeeper).
void TForm_Settings::CheckEvent(ui::Control& sender) {
    // syncingAutoRun_ is set while ApplyAutoRun puts the box back, so that change does not start
    // another registry switch.
    if (!filled_ || syncingAutoRun_) return;
    if (&sender != Check_AutoRun) return;
    ApplyAutoRun(Check_AutoRun->Checked());
    // No key changes, yet the file is written as after any box.
    Config().Save();
}

// The box must show whether the program really starts with Windows: a
// refused write is reported and the box goes back to the value's state.
void TForm_Settings::ApplyAutoRun(bool wanted) {
    // The switch gets the program's own path when the box is wanted on and an empty string when it
    // is wanted off; "R" then asks for the state actually reached. For example, if the box is
    // wanted on, the write is refused and "R" reports false, the box is unchecked and the failure
    // warning is shown.
    AutoRunSwitch(wanted ? rt::ModuleFileName() : std::wstring());
    const bool actual = AutoRunSwitch(L"R");
    if (actual == wanted) return;
    syncingAutoRun_ = true;
    Check_AutoRun->SetChecked(actual);
    syncingAutoRun_ = false;
    Warn(wanted ? L"开机自运行设置失败." : L"开机自运行取消失败.");
}

// FileName is cleared so the picker opens with no name chosen. Returns false on cancel, leaving
// chosen unchanged, or on an empty choice.
bool TForm_Settings::ChooseFile(ui::OpenDialog& dialog, const wchar_t* filter, const std::wstring& initialDir,
                                std::wstring& chosen) {
    dialog.Filter = filter;
    dialog.InitialDir = initialDir;
    dialog.FileName.clear();
    if (!dialog.Execute(Handle())) return false;
    chosen = dialog.FileName;
    return !chosen.empty();
}

void TForm_Settings::Edit_BrowseButtonClick() {
    std::wstring file;
    if (!ChooseFile(*OpenDialog, L"Exe  File|*.exe", L"", file)) return;
    std::wstring full = KqUnits::GetFullPath(file);
    // Each picker follows the same order: choose a file, write it through Change, and only on
    // success update the field and Settings, so a refused write leaves both as they were. Here the
    // store and Settings get the full path, while the field shows the picked name.
    if (!Config().Change([&](rt::IniStore& ini) { cfg::Write(ini, cfg::Browser, full); })) return;
    Edit_Browse->SetText(file);
    AppSettings().SetDefaultBrowser(full);
}

void TForm_Settings::Edit_WAVMButtonClick() {
    std::wstring file;
    // The sound pickers open in SoundFolder.
    if (!ChooseFile(*OpenDialog, L"WAV FILE|*.wav", SoundFolder(), file)) return;
    if (!Config().Change([&](rt::IniStore& ini) { cfg::Write(ini, cfg::MenuWav, KqUnits::GetFullPath(file)); }))
        return;
    Edit_WAVM->SetText(file);
    AppSettings().SetMenuSound(file);
}

void TForm_Settings::Edit_WAVSButtonClick() {
    std::wstring file;
    if (!ChooseFile(*OpenDialog, L"WAV FILE|*.wav", SoundFolder(), file)) return;
    if (!Config().Change([&](rt::IniStore& ini) { cfg::Write(ini, cfg::HCWav, KqUnits::GetFullPath(file)); }))
        return;
    Edit_WAVS->SetText(file);
    AppSettings().SetTabSound(file);
}

void TForm_Settings::Edit_MNWAVButtonClick() {
    std::wstring file;
    if (!ChooseFile(*OpenDialog, L"WAV FILE|*.wav", SoundFolder(), file)) return;
    std::wstring full = KqUnits::GetFullPath(file);
    if (!Config().Change([&](rt::IniStore& ini) { cfg::Write(ini, cfg::MTWav, full); })) return;
    Edit_MNWAV->SetText(file);
    AppSettings().SetPromptSound(full);
}

void TForm_Settings::Button_SaveDiyTitleClick() {
    std::wstring text = Edit_TitleEx->Text();
    // An empty title is ignored, so this button cannot clear a stored extension.
    if (text.empty()) return;
    if (!Config().Change([&](rt::IniStore& ini) { cfg::Write(ini, cfg::TitleEx, text); })) return;
    AppSettings().SetTitleExtension(text);
    // extendTitle is optional; when given, it receives the saved text.
    if (parts_.extendTitle) parts_.extendTitle(text);
}

// ---- Hot keys ----

void TForm_Settings::SetHotkeyButtonImage(int image) { Button_SetHotkey->SetImageIndex(image); }

void TForm_Settings::HotKeyTypeChange() {
    // KindOfIndex gives nothing for an index it does not map, and the key field then keeps its
    // contents.
    if (std::optional<HotKeyKind> kind = hotkey_page::KindOfIndex(HotKeyType->ItemIndex())) {
        // The stored combination uses registration modifiers, and the control takes HOTKEYF flags,
        // hence the conversion.
        if (std::optional<HotKeyCombo> stored = hotkey_page::StoredHotKey(Config().Ini(), *kind))
            SETHOTKEY->SetHotKey(stored->key, ModifiersToHotKeyFlags(stored->modifiers));
        else
            SETHOTKEY->Clear();
    }
    // The image depends on the key alone, with the modifiers passed as 0.
    SetHotkeyButtonImage(hotkey_page::ImageFor({SETHOTKEY->Key(), 0}));
}

void TForm_Settings::Button_SetHotkeyClick() {
    // Control flags are converted back to registration modifiers before the page logic sees the
    // combination.
    HotKeyCombo shown{SETHOTKEY->Key(), HotKeyFlagsToModifiers(SETHOTKEY->Modifiers())};
    // The hot key changes the settings in memory only; it reaches the file
    // with the next write.
    hotkey_page::ClickResult r{};
    Config().Hold([&](rt::IniStore& ini) {
        r = hotkey_page::Click(SetHotkeyImage(), HotKeyType->ItemIndex(), shown, ini, *parts_.hotKeys);
    });
    // The result says whether to clear the control, which image the button takes, and which
    // message, if any, to show.
    if (r.clearControl) SETHOTKEY->Clear();
    SetHotkeyButtonImage(r.image);
    using K = hotkey_page::Message::Kind;
    if (r.message.kind == K::Warning) Warn(r.message.text);
    else if (r.message.kind == K::Information) Inform(r.message.text);
}

// ---- Floating-window panel ----

void TForm_Settings::Edit_FLButtonClick() {
    std::wstring file;
    if (!ChooseFile(*OpenDialog, L"DLL  FILE|*.dll", L"", file)) return;
    // The DLL path is stored as picked.
    if (!Config().Change([&](rt::IniStore& ini) { cfg::Write(ini, cfg::FPath, file); })) return;
    // The old window is unloaded before the new path is stored and loaded, so it is gone before
    // the new DLL loads.
    parts_.floating->UnloadFloatingWindow();
    Edit_FL->SetText(file);
    AppSettings().SetFloatingDllPath(Edit_FL->Text());
    parts_.floating->LoadFloatingWindow(AppSettings().FloatingDllPath());
}

void TForm_Settings::Edit_FIMGButtonClick() {
    std::wstring file;
    // Passing the dialog's own InitialDir leaves that setting as it is.
    if (!ChooseFile(*OpenPictureDialog,
                    L"( Icon,Png,bmp,jpg )   File|*.ico;*.png;*.bmp;*.jpg|Icon File|*.ico|Png  File|*.png|"
                    L"Bmp File|*.bmp|jpg   File|*.jpg",
                    OpenPictureDialog->InitialDir, file))
        return;
    if (!Config().Change([&](rt::IniStore& ini) { cfg::Write(ini, cfg::ImagePath, file); })) return;
    parts_.floating->LoadFloatingImage(file);
    Edit_FIMG->SetText(file);
}

void TForm_Settings::Slider_FAChange() {
    if (!filled_) return;
    int value = cfg::AlphaFromSlider(Slider_FA->Position());
    // A negative result from cfg::AlphaFromSlider is neither applied nor held.
    if (value < 0) return;
    parts_.floating->SetFloatingAlpha(value);
    Config().Hold([&](rt::IniStore& ini) { cfg::Write(ini, cfg::ABValue, value); });  // stored when the mouse lets go
}

// Saves what Slider_FAChange held in memory.
void TForm_Settings::Slider_FAMouseUp() { Config().Save(); }

// Restores the floating window's defaults in one Change: the image, transparency, position and
// remembered-position keys are deleted, and the on-top and show keys are set on. Only on success
// is the image field cleared and the image named KQLOGO loaded.
void TForm_Settings::Button_ReFlClick() {
    if (!Config().Change([](rt::IniStore& ini) {
            cfg::Delete(ini, cfg::ImagePath);
            cfg::Write(ini, cfg::FsStayOnTop, true);
            cfg::Delete(ini, cfg::ABValue);
            cfg::Delete(ini, cfg::FLeft);
            cfg::Delete(ini, cfg::FTop);
            cfg::Delete(ini, cfg::RecordFloatingLT);
            cfg::Write(ini, cfg::ShowFloating, true);
        }))
        return;
    Edit_FIMG->SetText(L"");
    parts_.floating->LoadFloatingImage(L"KQLOGO");
}

// ---- Helpers ----

void TForm_Settings::Warn(const std::wstring& text) {
    // The message is parented to the dialog when it is visible, otherwise to the main window if
    // parts_ supplies one, otherwise to no window.
    rt::WarningBox(Visible() ? Handle() : (parts_.mainWindow ? parts_.mainWindow() : nullptr), text);
}

void TForm_Settings::Inform(const std::wstring& text) {
    rt::SeamMessageBox(Visible() ? Handle() : (parts_.mainWindow ? parts_.mainWindow() : nullptr), text, L"信息",
                       MB_OK | MB_ICONINFORMATION);
}

}  // namespace vr
