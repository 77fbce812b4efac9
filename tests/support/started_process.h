#pragma once
// Helper programs of the tests, started and waited for until they run their
// own code: the helper says so by setting an event named after its process
// id (SayRunning), the test starts it suspended, makes the event, lets it go
// and waits for the event (StartRunning) instead of a guessed pause.
#include <windows.h>

#include <string>

namespace vtest {

inline std::wstring RunningEventName(DWORD pid) { return L"vantorel-test-helper-running-" + std::to_wstring(pid); }

// In the helper: says that it runs (nothing when no test waits for it).
inline void SayRunning() {
    if (HANDLE running = OpenEventW(EVENT_MODIFY_STATE, FALSE, RunningEventName(GetCurrentProcessId()).c_str())) {
        SetEvent(running);
        CloseHandle(running);
    }
}

// Starts the command line (exe may be null, as for CreateProcessW) in folder
// (null: this one) and waits until the program says it runs. False when it
// did not start, ended first or said nothing within timeoutMs; pi holds the
// process when it started (the caller ends it and closes the handles).
inline bool StartRunning(const wchar_t* exe, std::wstring cmd, const wchar_t* folder, PROCESS_INFORMATION& pi,
                         DWORD timeoutMs = 30000) {
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    if (!CreateProcessW(exe, cmd.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, folder, &si, &pi))
        return false;
    HANDLE running = CreateEventW(nullptr, TRUE, FALSE, RunningEventName(pi.dwProcessId).c_str());
    ResumeThread(pi.hThread);
    if (!running) return false;
    const HANDLE either[] = {running, pi.hProcess};
    const DWORD waited = WaitForMultipleObjects(2, either, FALSE, timeoutMs);
    CloseHandle(running);
    return waited == WAIT_OBJECT_0;
}

}  // namespace vtest
