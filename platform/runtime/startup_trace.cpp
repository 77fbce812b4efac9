/*
 * Appends timing marks to the file named by an environment variable and parses them back. The
 * variable is read once, at the first mark, and then cached. Each mark opens the file for
 * appending, writes one UTF-16 line and closes it, so marks from several runs or processes pile up
 * in the same file.
 */
#include "runtime/startup_trace.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace rt {

namespace {

// The trace file's path; empty when the start is not traced.
const std::wstring& TraceFile() {
    static const std::wstring file = [] {
        wchar_t buf[MAX_PATH];
        DWORD n = GetEnvironmentVariableW(L"VANTOREL_STARTUP_TRACE", buf, MAX_PATH);
        // A return of 0 means the variable is unset, and a return of MAX_PATH or more is the size
        // it would need, so a path that is too long also disables tracing.
        return n > 0 && n < MAX_PATH ? std::wstring(buf, n) : std::wstring();
    }();
    return file;
}

}  // namespace

void StartupMark(std::wstring_view name) {
    const std::wstring& file = TraceFile();
    if (file.empty()) return;
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
    wchar_t head[64];
    int n = std::swprintf(head, 64, L"%lld %llu ", static_cast<long long>(counter.QuadPart),
                          static_cast<unsigned long long>(pmc.WorkingSetSize));
    // If formatting fails and n is negative, the head stays empty.
    std::wstring line(head, n > 0 ? n : 0);
    line.append(name);
    line += L"\r\n";
    // OPEN_ALWAYS creates the file at the first mark, and the sharing flags let other processes
    // append at the same time.
    HANDLE h = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(h, line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(h);
}

bool ParseStartupMark(std::wstring_view line, StartupMarkLine& out) {
    while (!line.empty() && (line.back() == L'\r' || line.back() == L'\n')) line.remove_suffix(1);
    // The copy gives the parsers a null-terminated string.
    std::wstring text(line);
    wchar_t* end = nullptr;
    long long counter = std::wcstoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != L' ') return false;
    wchar_t* end2 = nullptr;
    unsigned long long ws = std::wcstoull(end + 1, &end2, 10);
    // Both numbers must be followed by a blank, and the name after them must not be empty.
    if (end2 == end + 1 || *end2 != L' ' || !end2[1]) return false;
    out.counter = counter;
    out.workingSet = ws;
    // The name points into the caller's line and is valid only while that line lives. For example,
    // "120 4096 main" gives the counter 120, the working set 4096 and the name "main".
    out.name = line.substr(static_cast<size_t>(end2 + 1 - text.c_str()));
    return true;
}

}  // namespace rt
