// Shows the settings dialog over sample settings, for the screenshot in
// docs/: settings_preview.exe [floating]. Nothing is registered or started.
#include <windows.h>

#include <string>

#include "launcher/settings/config_ini.h"
#include "launcher/settings/load_settings.h"
#include "launcher/settingsdialog/settings_unit.h"
#include "runtime/application.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace {

// Owners that do nothing: the preview registers and loads nothing.
class PreviewOwners : public vr::FloatingControl, public vr::hotkey_page::Registrar {
public:
    // Every override succeeds without effect: no window is loaded, and hot keys report success
    // without being registered.
    HWND LoadFloatingWindow(const std::wstring&) override { return nullptr; }
    void UnloadFloatingWindow() override {}
    void SetFloatingAlpha(int) override {}
    void LoadFloatingImage(const std::wstring&) override {}
    bool Register(vr::HotKeyKind, const std::wstring&) override { return true; }
    bool Unregister(vr::HotKeyKind) override { return true; }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR cmd, int) {
    auto& app = rt::Application::Instance();
    app.Initialize();
    PreviewOwners owners;
    std::wstring folder = rt::MakeTempFolder(L"vrprev");
    // Config.ini is written as ANSI text before ConfigStore opens it, so LoadSettings sees these
    // sample values.
    rt::WriteFileAtomic(
        folder + L"Config.ini",
        rt::ToAnsi(L"[Settings]\r\nWindowSize=1\r\nDbClick=1\r\nLog=1\r\nTitleEx=我的启动器\r\nMTWav=C:\\Sounds\\prompt.wav\r\n"
                   L"ABValue=60\r\n[Hotkey]\r\nSHWindow=Ctrl+Alt+A\r\n"));
    vr::ConfigStore ini(folder + L"Config.ini");
    // The callback given to LoadSettings always answers false.
    vr::Settings settings = vr::LoadSettings(ini.Ini(), [] { return false; });
    vr::SettingsDialogParts parts;
    parts.config = &ini;
    parts.settings = &settings;
    parts.hotKeys = &owners;
    parts.floating = &owners;
    vr::TForm_Settings form(std::move(parts));
    // Replaced so that turning autorun on or off in the preview only returns false.
    form.AutoRunSwitch = [](const std::wstring&) { return false; };
    // Any command line containing "floating", even "x-floating-y", picks the floating page; a null
    // or other command line picks the program page.
    const bool floating = cmd && std::wstring(cmd).find(L"floating") != std::wstring::npos;
    if (floating) {
        form.ShowFloatingSettings();
    } else {
        form.HotKeyType->SetItemIndex(0);
        // The change handler is called after the index is set, so the page matches item 0 as if it
        // had been chosen.
        form.HotKeyTypeChange();
        form.ShowProgramSettings();
    }
    // Runs only after the chosen show call has returned.
    rt::RemoveTree(folder);
    return 0;
}
