#pragma once
// Marks along a program's start for the start-up benchmark. When the
// environment variable VANTOREL_STARTUP_TRACE names a file, each mark appends
// one line to it: the performance counter, the process's working set in
// bytes and the mark's name. Without the variable a mark costs a test of a
// flag read once.
#include <string_view>

namespace rt {

void StartupMark(std::wstring_view name);

// Parsed line of a trace file (for the benchmark that reads it).
struct StartupMarkLine {
    long long counter = 0;
    unsigned long long workingSet = 0;
    std::wstring_view name;
};
// False for a line that is not a mark.
bool ParseStartupMark(std::wstring_view line, StartupMarkLine& out);

}  // namespace rt
