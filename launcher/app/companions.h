#pragma once
// The floating bar (Hx.dll) and the desktop watcher (Monitoring.dll) as the
// launcher reaches them: the watcher and the bar of the settings, and the
// sink of the run records. The imported calls are bound once at start
// (LinkCompanions); empty entries, as in tests, are skipped.
#include <windows.h>

#include <cstdint>

#include "launcher/launching/launching.h"
#include "launcher/settings/settings_owners.h"

namespace vr {

// The imported calls.
struct CompanionCalls {
    void(__stdcall* hxShowOrHide)(std::uint32_t) = nullptr;
    void(__stdcall* setImageShow)(THXLPFS) = nullptr;
    BOOL(__stdcall* startMonitoring)(HWND) = nullptr;
    BOOL(__stdcall* exitMonitoring)() = nullptr;
};
// Bound by the program before the main window exists; tests set their fakes.
extern CompanionCalls g_Companions;

class Companions : public DesktopWatcher, public RunBar, public launching::RunRecordsSink {
public:
    // The hidden edit the watcher writes new shortcuts' paths into.
    void SetWatchEdit(HWND edit) { watchEdit_ = edit; }

    // Start_Monitoring with the edit's handle, Exit_Monitoring.
    void StartMonitoring() override;
    void StopMonitoring() override;
    // HXShowOrHide.
    void ShowRunBar(bool show) override;
    // SetImageShow; the bar owns the icon handles from then on.
    void ShowRunRecords(launching::RunRecords& records) override;

private:
    HWND watchEdit_ = nullptr;
};

}  // namespace vr
