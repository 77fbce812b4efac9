#include "launcher/app/main_window.h"

#include "kq_nvcp.h"
#include "launcher/app/command_actions.h"
#include "launcher/app/feature_wiring.h"
#include "launcher/settings/config_ini.h"
#include "runtime/application.h"
#include "runtime/paths.h"
#include "skin/icon_index.h"
#include "skin/icons.h"
#include "ui/dialogs.h"

namespace vr {

TForm_Vantorel* Form_Vantorel = nullptr;

namespace {

// The owner keeps what was made; the parts get its address.
template <class T>
T* Own(std::unique_ptr<T>& owner, std::unique_ptr<T> made) {
    owner = std::move(made);
    return owner.get();
}

}  // namespace

// ============================================================== creation

std::wstring TForm_Vantorel::DefaultConfigFolder() { return rt::ProgramFolder() + L"Config\\"; }

StartConfig::StartConfig(const std::wstring& configFile)
    : config_(configFile), settings_(LoadSettings(config_.Ini())) {}

TForm_Vantorel::TForm_Vantorel(std::wstring configFolder)
    : StartConfig(rt::IncludeTrailingBackslash(configFolder) + L"Config.ini"),
      ui::SkinnedForm(L"TForm_Vantorel"),
      configFolder_(rt::IncludeTrailingBackslash(configFolder)) {
    Name = L"Form_Vantorel";
    parts_.form = this;
    parts_.config = &config_;
    parts_.settings = &settings_;
    // Over the window the user works in (the settings dialog, the tools
    // window), else over the application's.
    config_.SetWarnings([](const std::wstring& text) {
        HWND active = GetActiveWindow();
        rt::WarningBox(active ? active : rt::Application::Instance().Handle(), text);
    });
    parts_.warn = [this](std::wstring_view text) { ShowWarning(text); };
    parts_.settingsDialog = [this]() -> TForm_Settings& { return SettingsDialog(); };
    parts_.floating = &floating_;
    parts_.companions = &companions_;

    // A command code may arrive while the controls are built (the shell
    // pumps messages): the queue and the exit exist first.
    parts_.commandQueue =
        Own(commandQueue_, std::make_unique<CommandQueue>([this] { return ModalWindowOpen(Handle()); }));
    lifecycle_ = std::make_unique<app::Lifecycle>(parts_, this);
    app::BindCommandCodes(*commandQueue_, parts_, *lifecycle_);
    app::BindCommands(commandTable_, parts_, *lifecycle_);
    dialogHost_ = std::make_unique<app::MainDialogHost>(parts_, commandTable_);

    SetText(kCaption);
    // A fixed frame without system buttons: hiding goes through quick
    // button 0, ending through the tray menu.
    ShowClose = false;
    ShowMinimize = false;
    Position = ui::FormPosition::Default;
    HICON big = skin::LoadAppIcon(32), small = skin::LoadAppIcon(16);
    if (big || small) SetIcon(big, small);
    layout_.BuildImages(*this);
    parts_.messages = kqMessageBox = new KqNVCp::TkqMessageBox(this);
    parts_.openDialog = OpenDialog = new ui::OpenDialog(this);
    AddQuickButtons();

    // The run log joins once the tools feature that owns it exists.
    parts_.launcher = Own(launcher_, std::make_unique<launching::Launcher>(nullptr, &companions_));

    layout_.Build(*this, commandTable_);
    parts_.ribbon = layout_.Ribbon;
    parts_.watchEdit = layout_.Edit_Path_ML;
    parts_.store = Own(store_, app::MakeStore(parts_, configFolder_, *dialogHost_));
    parts_.view = Own(itemView_, app::MakeItemView(parts_, layout_));
    layout_.BuildCategoryMenu(*this, *itemView_);
    parts_.categoryMenu = layout_.PM_VIEWITEMS;

    // Page clicks and tab clicks choose a list in the item view.
    parts_.pages =
        Own(pages_, std::make_unique<pages::CategoryPages>(layout_.PageBoxes(), layout_.Icon_32, *itemView_));
    parts_.tabs = Own(tabs_, std::make_unique<pages::ListTabs>(*layout_.HeaderControl, this, *itemView_));
    pages_->OnListChosen = [this](unsigned kind, const std::wstring& list) {
        tabs_->Add(list);
        itemView_->ChooseList(list, kind, settings_.MenuSound());
    };
    tabs_->OnListChosen = [this](const std::wstring& list) { itemView_->ChooseList(list, 0, settings_.TabSound()); };
    search_ = app::MakeSearchPanel(parts_, layout_);
    parts_.launch = Own(launch_, app::MakeLaunchActions(parts_, layout_));
    // A double-click on the tray icon while the window starts waits for its end.
    auto trayDoubleClick = [this] {
        auto toggle = [this] { commandTable_.Run(kCmdHideOrShow); };
        if (!commandQueue_->DeferWhileFirstShowing(toggle)) toggle();
    };
    parts_.tray = Own(tray_, std::make_unique<chrome::Tray>(*this, layout_.Icon_16, commandTable_, trayDoubleClick));
    parts_.itemMenu = Own(itemMenu_, app::MakeItemMenu(parts_, layout_));
    parts_.viewOptions = Own(view_, app::MakeViewOptions(parts_, layout_));

    SetContentSize(ui::Scale(chrome::MainLayout::kClientWidth), ui::Scale(chrome::MainLayout::kClientHeight));
    OnFirstShow = [this](ui::Form&) { lifecycle_->FirstShowing(); };
    // No close request ends the launcher: it goes to the tray.
    OnCloseQuery = [this](ui::Form&, bool& canClose) {
        canClose = false;
        ToggleMainWindow();
    };

    // FormCreate.
    parts_.hotKeys = Own(hotKeys_, app::MakeHotKeys(parts_, Handle()));
    companions_.SetWatchEdit(layout_.Edit_Path_ML->Handle());
    // A changed setting reaches its owner and Config.ini, whoever changed it.
    SettingsKeeper::Owners owners{&companions_, &companions_, &floating_};
    parts_.keeper = Own(keeper_, std::make_unique<SettingsKeeper>(settings_, config_, owners));
    parts_.tools = Own(tools_, app::MakeTools(parts_));
    SetRunLog(nullptr);  // launching and the pages write VrLog.db too
    parts_.editing = Own(editing_, app::MakeEditing(parts_, layout_, *dialogHost_));
    parts_.plugins = Own(plugins_, app::MakePlugins(parts_, layout_));
    parts_.prompt = Own(prompt_, app::MakePrompt(parts_));
    if (!Form_Vantorel) Form_Vantorel = this;
}

TForm_Vantorel::~TForm_Vantorel() {
    if (Form_Vantorel == this) Form_Vantorel = nullptr;
    // The dialog reaches the registry, the floating client and the settings.
    settingsDialog_.reset();
    itemView_.reset();
    // The registrations and atom references go while the window still exists.
    hotKeys_.reset();
    DestroyComponents();
}

void TForm_Vantorel::AddQuickButtons() {
    AddQuickButton({skin::kIconMinToTray, L"最小化到托盘.", true,
                    [this](ui::SkinnedForm&, int) { commandTable_.Run(kCmdHideOrShow); }});
    // SkinFormQuickButtons0Click and SkinFormChangeRollUpState.
    AddQuickButton(
        {skin::kIconRollUp, L"卷起 | 还原", true, [this](ui::SkinnedForm&, int) { SetRolledUp(!RolledUp()); }});
    OnRollUp = [this](ui::SkinnedForm&, bool) {
        SetQuickButtonImage(1, QuickButtonAt(1).image == skin::kIconRollUp ? skin::kIconRolledUp : skin::kIconRollUp);
    };
}

void TForm_Vantorel::SetRunLog(RunLog* log) {
    parts_.runLog = log ? log : &tools_->StoreLog();
    launcher_->SetRunLog(parts_.runLog);
    itemView_->SetRunLog(parts_.runLog);
    pages_->SetRunLog(parts_.runLog);
}

TForm_Settings& TForm_Vantorel::SettingsDialog() {
    if (!settingsDialog_) settingsDialog_ = app::MakeSettingsDialog(parts_);
    return *settingsDialog_;
}

// ============================================================== window messages

LRESULT TForm_Vantorel::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_USERPRO: commandQueue_->Receive(wp, lp); return 0;
        case WM_QUERYENDSESSION: lifecycle_->Exit(); return TRUE;
        case WM_HOTKEY: app::RunHotKey(parts_, wp); return 0;
        case WM_COMMAND:
            // The ribbon, its side buttons, the tray menu and the editing
            // entries by their fixed ids, also from outside.
            if (commandTable_.Dispatch(wp, lp)) return 0;
            break;
        case WM_PAINT: {
            LRESULT r = ui::SkinnedForm::WndProc(msg, wp, lp);
            // FormPaint: the icons keep their arrangement.
            if (layout_.FileList && layout_.FileList->Handle())
                PostMessageW(layout_.FileList->Handle(), LVM_ARRANGE, LVA_DEFAULT, 0);
            return r;
        }
    }
    return ui::SkinnedForm::WndProc(msg, wp, lp);
}

void TForm_Vantorel::ShowWarning(std::wstring_view text) {
    rt::WarningBox(rt::Application::Instance().Handle(), std::wstring(text));
}

}  // namespace vr
