// Shows the settings dialog over sample settings, for the screenshot in
// docs/: settings_preview.exe [floating]. Nothing is registered or started.
#include <windows.h>

#include <string>

#include "launcher/settings/config_ini.h"
#include "launcher/settings/settings_unit.h"
#include "runtime/application.h"
#include "runtime/paths.h"

namespace {

// Every host call does nothing: MainWindowHandle gives no window and RegisterHotKey reports
// success without registering anything.
class PreviewHost : public vr::SettingsHost {
public:
    rt::IniStore ini;
    vr::Settings settings;
    rt::IniStore& ConfigIni() override { return ini; }
    vr::Settings& AppSettings() override { return settings; }
    HWND MainWindowHandle() override { return nullptr; }
    void StartDesktopMonitoring() override {}
    void StopDesktopMonitoring() override {}
    void ShowRunBar(bool) override {}
    void SetTitleExtension(const std::wstring&) override {}
    bool RegisterHotKey(vr::HotKeyKind, const std::wstring&) override { return true; }
    void UnregisterHotKey(vr::HotKeyKind) override {}
    void LoadFloatingWindow() override {}
    void UnloadFloatingWindow() override {}
    void SetFloatingAlpha(int) override {}
    void LoadFloatingImage(const std::wstring&) override {}
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR cmd, int) {
    auto& app = rt::Application::Instance();
    app.Initialize();
    PreviewHost host;
    std::wstring folder = rt::MakeTempFolder(L"vrprev");
    // Any save lands in the temporary folder, which is removed once the message loop ends.
    host.ini.SetFileName(folder + L"Config.ini");
    // Sample values, including a stored hot key for the first hot-key kind.
    host.ini.SetText(
        L"[Settings]\r\nWindowSize=1\r\nDbClick=1\r\nLog=1\r\nTitleEx=我的启动器\r\nMTWav=C:\\Sounds\\prompt.wav\r\n"
        L"ABValue=60\r\n[Hotkey]\r\nSHWindow=Ctrl+Alt+A\r\n");
    vr::TForm_Settings form(host);
    // The start-with-Windows query always answers off, and nothing is switched in the registry.
    form.AutoRunSwitch = [](const std::wstring&) { return false; };
    form.LoadSettings();
    // The word "floating" anywhere in the command line shows the floating-window panel instead of
    // the main one.
    const bool floating = cmd && std::wstring(cmd).find(L"floating") != std::wstring::npos;
    form.Panel_Main->SetVisible(!floating);
    form.Panel_FL->SetVisible(floating);
    ui::Panel* p = floating ? form.Panel_FL : form.Panel_Main;
    // The client area takes the chosen panel's size.
    form.SetClientSize(p->Width(), p->Height());
    form.SetCaption(floating ? L"悬浮窗设置" : L"主程序设置");
    if (!floating) {
        // Selecting the first kind and running its change handler puts the stored Ctrl+Alt+A into
        // the key field.
        form.HotKeyType->SetItemIndex(0);
        form.HotKeyTypeChange();
    }
    // Closing the dialog ends app.Run.
    form.TerminateOnClose = true;
    form.Show();
    int rc = app.Run();
    rt::RemoveTree(folder);
    return rc;
}
