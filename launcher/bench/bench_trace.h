#pragma once
// Reading a start-up trace (the file VANTOREL_STARTUP_TRACE names) back in
// the benchmark programs.
#include <windows.h>

#include <string>
#include <vector>

#include "runtime/ini_store.h"
#include "runtime/startup_trace.h"

namespace bench {

struct TraceMark {
    std::wstring name;
    double ms = 0;  // from the reading given as the start
    double workingSetMb = 0;
};

// The file's marks in their order, in milliseconds from start (a performance
// counter reading); none for a file that is missing.
inline std::vector<TraceMark> ReadTraceMarks(const std::wstring& file, LONGLONG start) {
    std::vector<TraceMark> marks;
    std::string bytes;
    if (!rt::ReadFileBytes(file, bytes)) return marks;
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(L'\n', at);
        if (end == std::wstring::npos) end = text.size();
        rt::StartupMarkLine line;
        if (rt::ParseStartupMark(std::wstring_view(text).substr(at, end - at), line))
            marks.push_back({std::wstring(line.name),
                             1000.0 * static_cast<double>(line.counter - start) / static_cast<double>(freq.QuadPart),
                             static_cast<double>(line.workingSet) / (1024.0 * 1024.0)});
        at = end + 1;
    }
    return marks;
}

}  // namespace bench
