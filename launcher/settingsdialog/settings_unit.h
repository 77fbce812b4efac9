#pragma once
// The settings dialog TForm_Settings (one instance, Form_Settings), made when
// it is first shown: an editor of the settings object, which was read from
// Config.ini before any window. It shows the settings when it is made,
// changes them as the user clicks, and follows them when code changes one.
// A box's change reaches the file and the owners through the settings
// object (SettingsKeeper); the fields write their keys through Config.ini's
// owner (ConfigStore). Every change is stored at once; one the file refuses
// is said by the owner and leaves the field as it was.
//
// Two panels: Panel_Main (program settings and hot keys) and Panel_FL (the
// floating window), one at a time inside the skinned frame, which offers a
// close button only. Setting a box's state in code acts as a user's click.
#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include <string>

#include "launcher/hotkeys/hotkey_page.h"
#include "launcher/settings/config_store.h"
#include "launcher/settings/settings.h"
#include "launcher/settings/settings_owners.h"
#include "launcher/settings/vr_units_settings.h"
#include "runtime/ini_store.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/ribbon.h"
#include "ui/skinned.h"

namespace vr {

// What the dialog works on; the main window hands in the owners.
struct SettingsDialogParts {
    ConfigStore* config = nullptr;  // Config.ini's owner
    Settings* settings = nullptr;
    // The main window's hot keys (the hot-key registry).
    hotkey_page::Registrar* hotKeys = nullptr;
    FloatingControl* floating = nullptr;
    // Owner of the message boxes while the dialog is hidden.
    std::function<HWND()> mainWindow;
    // The main window's caption gets one blank and the text.
    std::function<void(const std::wstring&)> extendTitle;
    // Before the floating panel shows: a floating window hidden by its own
    // menu while "显示悬浮窗" is ticked shows again (SettingsKeeper).
    std::function<void()> showHiddenFloating;
};

class TForm_Settings : public ui::SkinnedForm {
public:
    explicit TForm_Settings(SettingsDialogParts parts, rt::TComponent* owner = nullptr);
    ~TForm_Settings() override;
    // The program panel, modal, caption "主程序设置".
    void ShowProgramSettings();
    // The floating-window panel, modal, caption "悬浮窗设置".
    void ShowFloatingSettings();

    // Handlers, public so tests can run them without a click. The three
    // boxes of Panel_FL (Check_FMODClick, Check_FWindowLTClick,
    // Check_SHOWFLClick) act through the settings object alone.
    void CheckEvent(ui::Control& sender);  // the ten boxes of Panel_Main
    void Edit_BrowseButtonClick();
    void Edit_WAVMButtonClick();
    void Edit_WAVSButtonClick();
    void Edit_MNWAVButtonClick();
    void Button_SaveDiyTitleClick();
    void HotKeyTypeChange();
    void Button_SetHotkeyClick();
    void Edit_FLButtonClick();
    void Edit_FIMGButtonClick();
    void Slider_FAChange();
    void Slider_FAMouseUp();
    void Button_ReFlClick();

    // Picture index of Button_SetHotkey: 42 add (no stored hot key shown),
    // 41 delete.
    int SetHotkeyImage() const { return Button_SetHotkey->ImageIndex(); }

    // The start-with-Windows switch (SetAutoRun); replaceable in tests.
    std::function<bool(const std::wstring&)> AutoRunSwitch = SetAutoRun;

    // ---- Controls ----
    ui::Panel* Panel_Main = nullptr;
    ui::Panel* Panel_FL = nullptr;
    // Panel_Main, down the first column then the second.
    ui::CheckBox* Check_WindowSize = nullptr;        // "记忆窗口大小"
    ui::CheckBox* Check_WindowLT = nullptr;          // "记忆窗口位置"
    ui::CheckBox* Check_ExecuteAutoHide = nullptr;   // "运行项目自动隐藏"
    ui::CheckBox* Check_DbClick = nullptr;           // "双击运行项目"
    ui::CheckBox* Check_AutoRun = nullptr;           // "开机自运行"
    ui::CheckBox* Check_Monitor_Desktop = nullptr;   // "监视桌面创建快捷方式"
    ui::CheckBox* Check_EnableRecycleBin = nullptr;  // "启用回收站"
    ui::CheckBox* Check_WriteLog = nullptr;          // "写日志"
    ui::CheckBox* Check_Update = nullptr;            // "自动检查更新"
    ui::CheckBox* Check_EnabledHX = nullptr;         // "启用运行记录"
    ui::ButtonEdit* Edit_Browse = nullptr;           // browser program (DefaultBrowser)
    ui::ButtonEdit* Edit_WAVM = nullptr;             // sound of a list opened from a category page
    ui::ButtonEdit* Edit_WAVS = nullptr;             // sound of a list opened from its tab
    ui::ButtonEdit* Edit_MNWAV = nullptr;            // new-shortcut prompt sound (PromptSound)
    ui::Edit* Edit_TitleEx = nullptr;                // main window's title extension
    ui::SpeedButton* Button_SaveDiyTitle = nullptr;
    ui::ComboBox* HotKeyType = nullptr;              // the three hot-key kinds
    ui::HotKeyEdit* SETHOTKEY = nullptr;
    ui::SpeedButton* Button_SetHotkey = nullptr;    // its picture decides add or delete
    ui::ImageList* ButtonImages = nullptr;           // the skin's 16-pixel pictures
    // Panel_FL.
    ui::TrackBar* Slider_FA = nullptr;               // 0..225; transparency = 225 - position
    ui::ButtonEdit* Edit_FL = nullptr;               // floating-window library
    ui::ButtonEdit* Edit_FIMG = nullptr;             // floating-window picture
    ui::CheckBox* Check_FMOD = nullptr;              // "悬浮窗在最前"
    ui::CheckBox* Check_FWindowLT = nullptr;         // "记忆悬浮窗位置"
    ui::CheckBox* Check_SHOWFL = nullptr;            // "显示悬浮窗"
    ui::Button* Button_ReFl = nullptr;               // "还原默认"
    ui::OpenDialog* OpenDialog = nullptr;
    ui::OpenDialog* OpenPictureDialog = nullptr;

    // Design sizes of the two panels (client pixels).
    static constexpr int kMainWidth = 399, kMainHeight = 486;
    static constexpr int kFloatingWidth = 399, kFloatingHeight = 236;

private:
    void BuildMainPanel();
    // Shows the settings object and the floating panel's stored values.
    void Fill();
    void BuildFloatingPanel();
    ui::CheckBox* AddCheck(ui::Control* parent, const wchar_t* caption, int x, int y);
    ui::ButtonEdit* AddFileField(ui::Control* parent, const wchar_t* label, int y);
    void FitPanel(ui::Panel* panel);
    void ShowPanel(ui::Panel* panel, const wchar_t* caption);
    // A browse button's common part: filter, dialog, and the chosen path.
    bool ChooseFile(ui::OpenDialog& dialog, const wchar_t* filter, const std::wstring& initialDir,
                    std::wstring& chosen);
    ConfigStore& Config() { return *parts_.config; }
    Settings& AppSettings() { return *parts_.settings; }
    void ApplyAutoRun(bool wanted);
    void SetHotkeyButtonImage(int image);
    // The boxes and the settings object kept equal both ways.
    void MirrorBoxes();
    void FollowSetting(Flag flag);
    ui::CheckBox* BoxOf(Flag flag) const;
    void Warn(const std::wstring& text);
    void Inform(const std::wstring& text);

    SettingsDialogParts parts_;
    // False while Fill runs: the boxes' handlers ignore the changes.
    bool filled_ = false;
    bool syncingAutoRun_ = false;
    std::vector<std::pair<ui::CheckBox*, Flag>> mirrored_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The one settings dialog; null until it is first shown.
extern TForm_Settings* Form_Settings;

}  // namespace vr
