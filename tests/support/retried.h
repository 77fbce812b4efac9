#pragma once
// A test's note that it started something a second time because Wine lost
// the first start: printed, and added to the run's list of retries (the
// file named by VANTOREL_RETRY_LOG, a Unix path, which scripts/test.sh
// prints at the end).
#include <windows.h>

#include <cstdio>
#include <string>

namespace vtest {

inline void NoteRetried(const std::string& what) {
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    const char* name = program;
    for (const char* c = program; *c; ++c)
        if (*c == '\\' || *c == '/') name = c + 1;
    std::string line = std::string("RETRIED ") + name + " (" + what + ")";
    std::printf("%s\n", line.c_str());
    char log[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableA("VANTOREL_RETRY_LOG", log, MAX_PATH);
    if (n == 0 || n >= MAX_PATH || log[0] != '/') return;
    // Wine's drive Z: is the Unix root.
    std::string path = std::string("Z:") + log;
    for (char& c : path)
        if (c == '/') c = '\\';
    HANDLE h = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    line += "\n";
    DWORD written = 0;
    WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(h);
}

}  // namespace vtest
