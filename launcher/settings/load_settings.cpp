/*
 * Builds the in-memory settings from the ini store, then keeps the settings, their owners and the
 * file in step. LoadSettings reads every flag that has a key, asks autoRunOn for the one flag that
 * has none, and resolves the browser, the sounds and the floating library path. SettingsKeeper
 * records each flag's value, listens to Settings, and on a real change of value makes the owner
 * act and then writes the key through ConfigStore::Change. A refused write sets the flag back with
 * storing_ off, so the undo reaches the owner but is not written.
 */
#include "launcher/settings/load_settings.h"

#include "launcher/settings/config_ini.h"
#include "runtime/text.h"

namespace vr {

namespace {

// The flags stored under a key of their own; AutoRun has none.
const cfg::BoolKey* KeyOf(Flag flag) {
    // Both LoadSettings and Apply skip a null result, so AutoRun is never read from or written to
    // the ini file.
    switch (flag) {
        case Flag::WindowSize: return &cfg::WindowSize;
        case Flag::WindowPosition: return &cfg::WindowPosition;
        case Flag::ExecuteAutoHide: return &cfg::ExecuteAutoHide;
        case Flag::DbClick: return &cfg::DbClick;
        case Flag::MonitorDesktop: return &cfg::MonitorDesktop;
        case Flag::EnableRecycleBin: return &cfg::EnableRecycleBin;
        case Flag::WriteLog: return &cfg::Log;
        case Flag::CheckUpdate: return &cfg::CheckUpdate;
        case Flag::RunRecords: return &cfg::EnabledHX;
        case Flag::FloatingOnTop: return &cfg::FsStayOnTop;
        case Flag::RememberFloatingPlace: return &cfg::RecordFloatingLT;
        case Flag::ShowFloating: return &cfg::ShowFloating;
        default: return nullptr;
    }
}

}  // namespace

Settings LoadSettings(const rt::IniStore& ini, const std::function<bool()>& autoRunOn) {
    Settings s;
    // Walks the flags by index, which relies on the enum values running from 0 to kFlagCount-1.
    // The new Settings has no listeners yet, so Set notifies no one here.
    for (std::size_t i = 0; i < kFlagCount; ++i) {
        const Flag flag = static_cast<Flag>(i);
        if (const cfg::BoolKey* key = KeyOf(flag)) s.Set(flag, cfg::Read(ini, *key));
    }
    // An empty std::function reads as off instead of throwing bad_function_call.
    s.Set(Flag::AutoRun, autoRunOn && autoRunOn());
    s.SetDefaultBrowser(cfg::ResolveDefaultBrowser(cfg::Read(ini, cfg::Browser)));
    // The setter runs only when the resolved file exists; otherwise the sound stays an empty
    // string.
    if (auto f = cfg::ResolveSoundFile(cfg::Read(ini, cfg::MenuWav))) s.SetMenuSound(*f);
    if (auto f = cfg::ResolveSoundFile(cfg::Read(ini, cfg::HCWav))) s.SetTabSound(*f);
    // A missing FPath takes DefaultFloatingPath(). A present but blank value trims to an empty
    // path and does not fall back to the default.
    s.SetFloatingDllPath(rt::Trim(cfg::Read(ini, cfg::FPath, cfg::DefaultFloatingPath())));
    s.SetTitleExtension(cfg::Read(ini, cfg::TitleEx));
    // As stored, without a test.
    s.SetPromptSound(cfg::Read(ini, cfg::MTWav));
    return s;
}

SettingsKeeper::SettingsKeeper(Settings& settings, ConfigStore& config, Owners owners)
    : settings_(settings), config_(config), owners_(std::move(owners)) {
    // The recorded values let Changed tell a change of value from a notification about
    // availability only.
    for (std::size_t i = 0; i < kFlagCount; ++i) last_[i] = settings_.On(static_cast<Flag>(i));
    // The settings may outlive the keeper (tests make several).
    std::weak_ptr<bool> alive = alive_;
    // Settings keeps this listener for its whole life. Once the keeper's alive_ is destroyed, the
    // weak pointer expires and later notifications do nothing.
    settings_.Listen([this, alive](Flag flag) {
        if (!alive.expired()) Changed(flag);
    });
}

void SettingsKeeper::Changed(Flag flag) {
    const bool on = settings_.On(flag);
    bool& last = last_[static_cast<std::size_t>(flag)];
    // For example, SetAvailable(flag, true) on a flag that is off notifies, but on equals last, so
    // nothing happens.
    if (on == last) return;  // only its availability changed
    last = on;
    Apply(flag, on);
}

// The owner acts first. If the write is refused, Set(flag, !on) comes back through Changed and
// Apply with the opposite value, so the owner undoes itself. For example, turning MonitorDesktop
// on starts the watcher; after a refusal the watcher stops and nothing is written.
void SettingsKeeper::Apply(Flag flag, bool on) {
    switch (flag) {
        case Flag::MonitorDesktop:
            if (owners_.watcher) on ? owners_.watcher->StartMonitoring() : owners_.watcher->StopMonitoring();
            break;
        case Flag::RunRecords:
            if (owners_.bar) owners_.bar->ShowRunBar(on);
            break;
        case Flag::ShowFloating:
            if (owners_.floating) {
                if (on)
                    owners_.floating->LoadFloatingWindow(settings_.FloatingDllPath());
                else
                    owners_.floating->UnloadFloatingWindow();
            }
            break;
        default:
            break;
    }
    const cfg::BoolKey* key = KeyOf(flag);
    // Nothing is written when storing_ is off, which covers the revert below and
    // WithdrawForThisRun.
    if (!key || !storing_) return;
    if (config_.Change([&](rt::IniStore& ini) { cfg::Write(ini, *key, on); })) return;
    // Not in the file: the flag goes back, and its owner with it (Changed
    // runs again for it, writing nothing).
    storing_ = false;
    settings_.Set(flag, !on);
    storing_ = true;
}

// Withdraw notifies, so Changed sees on turn to off and the owner acts. With storing_ off, the
// file keeps the value it already holds.
void SettingsKeeper::WithdrawForThisRun(Flag flag) {
    storing_ = false;
    settings_.Withdraw(flag);
    storing_ = true;
}

void SettingsKeeper::StartMonitoringIfOn() {
    if (settings_.On(Flag::MonitorDesktop) && owners_.watcher) owners_.watcher->StartMonitoring();
}

// Calls Apply directly and skips the last_ check, so the owner loads or unloads even when the
// value is unchanged, and the current value is written again.
void SettingsKeeper::ReapplyShowFloating() { Apply(Flag::ShowFloating, settings_.On(Flag::ShowFloating)); }

void SettingsKeeper::ShowFloatingIfHidden() {
    // FloatingWindowHidden returns false unless an owner overrides it, so such owners never
    // reapply.
    if (settings_.On(Flag::ShowFloating) && owners_.floating && owners_.floating->FloatingWindowHidden())
        ReapplyShowFloating();
}

}  // namespace vr
