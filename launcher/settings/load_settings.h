#pragma once
// Reading the settings from Config.ini, with no window, before the main
// window exists; and keeping the file and the settings' owners in step with
// every later change, whoever makes it (the dialog, the run log, a command
// code).
#include <array>
#include <memory>
#include <functional>
#include <string>

#include "launcher/settings/config_store.h"
#include "launcher/settings/settings.h"
#include "launcher/settings/settings_owners.h"
#include "launcher/settings/vr_units_settings.h"
#include "runtime/ini_store.h"

namespace vr {

// Every setting of section Settings with its default; the start-with-Windows
// flag from autoRunOn (by default whether the Run value exists). A stored
// browser that is gone gives Internet Explorer's usual path (not written
// back); a sound file that does not exist leaves its sound empty.
Settings LoadSettings(const rt::IniStore& ini,
                      const std::function<bool()>& autoRunOn = [] { return SetAutoRun(L"R"); });

// Follows a flag's change as a click on its box does: the owner acts (the
// desktop watcher starts or stops, the bar shows or hides, the floating
// window loads or unloads), the key is written through Config.ini's change
// path. A write the file refuses (said once by the store) puts the flag and
// its owner back: the box shows what the file holds. The start-with-Windows
// flag has no key: its editor writes the Run value itself.
class SettingsKeeper {
public:
    struct Owners {
        DesktopWatcher* watcher = nullptr;
        RunBar* bar = nullptr;
        FloatingControl* floating = nullptr;
    };
    SettingsKeeper(Settings& settings, ConfigStore& config, Owners owners);
    SettingsKeeper(const SettingsKeeper&) = delete;
    SettingsKeeper& operator=(const SettingsKeeper&) = delete;

    // The first showing: the desktop monitoring starts when it is on.
    void StartMonitoringIfOn();
    // The floating-window setting applied again as its box's click does
    // (the call-up hot key with nothing to move).
    void ReapplyShowFloating();
    // A floating window hidden by its own menu shows again while its setting
    // is on: the setting applied again, so that the box and the window agree.
    void ShowFloatingIfHidden();
    // Turns a flag off and withdraws it for this run only: its owner acts,
    // but the file keeps the user's choice for the next start.
    void WithdrawForThisRun(Flag flag);

private:
    void Changed(Flag flag);
    void Apply(Flag flag, bool on);

    bool storing_ = true;

    Settings& settings_;
    ConfigStore& config_;
    Owners owners_;
    std::array<bool, kFlagCount> last_{};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vr
