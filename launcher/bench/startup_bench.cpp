// startup_bench.exe [runs]: starts the installed launcher (staged into a
// temporary folder, with its install record) and a bare Win32 window program
// several times each, in the same run, and prints for both the median time
// from CreateProcess to a visible main window and the median working set
// once the window is up. Run by hand under Wine (see the README).
//
// The launcher's runs are traced (VANTOREL_STARTUP_TRACE): after the totals
// the benchmark prints, for each mark the launcher passed, the median time
// from CreateProcess and the median working set there.
//
// startup_bench.exe [runs] loader [variant...]: also runs, in each round, the
// bare window built again with more of the launcher's imported libraries
// (loader_*.exe: all of them, or loader_none and the variants named) and
// prints their medians at their first line and at the visible window.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "launcher/bench/bench_timing.h"
#include "launcher/bench/bench_trace.h"
#include "launcher/vr_startup.h"
#include "runtime/startup_trace.h"

namespace {

using namespace e2e;

using Mark = bench::TraceMark;

struct Sample {
    double ms = -1;
    double workingSetMb = 0;
    std::vector<Mark> marks;
};

// Starts exe in dir, waits for a visible window of the class, measures, and
// ends the program (the launcher's close command or WM_CLOSE, then by
// force). A traced run reads the program's marks.
Sample RunOnce(const std::wstring& dir, const std::wstring& exe, const wchar_t* windowClass, bool launcher,
               bool traced) {
    Sample s;
    Process p;
    const std::wstring trace = dir + L"startup-trace.txt";
    DeleteFileW(trace.c_str());
    SetEnvironmentVariableW(L"VANTOREL_STARTUP_TRACE", traced ? trace.c_str() : nullptr);
    std::wstring cmd = L"\"" + dir + exe + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &p.pi))
        return s;
    HWND shown = nullptr;
    for (int i = 0; i < 30000 && !shown; ++i) {
        for (HWND h : FindWindows(p.Pid(), windowClass))
            if (IsWindowVisible(h)) shown = h;
        if (!shown) {
            if (WaitForSingleObject(p.pi.hProcess, 0) == WAIT_OBJECT_0) return s;
            Sleep(1);
        }
    }
    QueryPerformanceCounter(&t1);
    if (!shown) return s;
    s.ms = 1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart);
    // The working set once the start-up has settled.
    Sleep(1500);
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof(pmc);
    if (GetProcessMemoryInfo(p.pi.hProcess, &pmc, sizeof(pmc)))
        s.workingSetMb = static_cast<double>(pmc.WorkingSetSize) / (1024.0 * 1024.0);
    if (launcher)
        SendMessageTimeoutW(shown, kCommand, 0, 0, SMTO_NORMAL, 5000, nullptr);
    else
        PostMessageW(shown, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(p.pi.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(p.pi.hProcess, 1);
    if (traced) {
        s.marks = bench::ReadTraceMarks(trace, t0.QuadPart);
        s.marks.push_back({L"(seen visible by the benchmark; working set 1.5 s later)", s.ms, s.workingSetMb});
        std::stable_sort(s.marks.begin(), s.marks.end(), [](const Mark& a, const Mark& b) { return a.ms < b.ms; });
    }
    SetEnvironmentVariableW(L"VANTOREL_STARTUP_TRACE", nullptr);
    return s;
}

double Median(std::vector<double> v) { return v.empty() ? -1 : bench::Median(std::move(v)); }

// Each mark's median time and working set over the runs, in the order of the
// first run that passed it; the time since the mark before in brackets.
void PrintMarks(const std::vector<std::vector<Mark>>& runs) {
    std::vector<std::wstring> order;
    std::map<std::wstring, std::vector<double>> ms, mb;
    for (const auto& run : runs)
        for (const Mark& m : run) {
            if (!ms.count(m.name)) order.push_back(m.name);
            ms[m.name].push_back(m.ms);
            mb[m.name].push_back(m.workingSetMb);
        }
    if (order.empty()) return;
    std::printf("launcher marks (median ms from CreateProcess, +ms since the mark before, working set MB):\n");
    double before = 0;
    for (const std::wstring& name : order) {
        double at = Median(ms[name]);
        std::printf("  %7.0f  %+6.0f  %5.1f MB  %ls\n", at, at - before, Median(mb[name]), name.c_str());
        before = at;
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int runs = argc > 1 ? _wtoi(argv[1]) : 7;
    if (runs < 1) runs = 7;
    std::string why;
    std::wstring folder = StageInstall(L"vr-startup-bench", why);
    if (folder.empty()) {
        std::printf("cannot stage the launcher: %s\n", why.c_str());
        return 1;
    }
    rt::ForceDirectories(folder + L"Config");
    // A quiet start: no updater, desktop watcher or floating window.
    WriteText(folder + L"Config\\Config.ini",
              L"[Settings]\r\nCheckUpdate=0\r\nMonitorDesktop=0\r\nShowFloating=0\r\n[ShowList]\r\n常用=常用\r\n");
    WriteText(folder + L"Config\\Lists.ini", L"[Application]\r\n常用=\r\n[常用]\r\n记事本=C:\\Windows\\notepad.exe\r\n");
    CopyFileW((BinFolder() + L"bare_window.exe").c_str(), (folder + L"bare_window.exe").c_str(), FALSE);
    SavedRecord saved = SaveRecord();
    WriteRecord(folder, vr::kVersionInt);

    const bool loader = argc > 2 && std::wstring(argv[2]) == L"loader";
    // The variants named after "loader" (loader_none always), or all of them.
    std::vector<std::wstring> variants;
    if (loader && argc > 3) {
        variants.push_back(L"none");
        for (int i = 3; i < argc; ++i)
            if (std::wstring(argv[i]) != L"none") variants.push_back(argv[i]);
    } else if (loader) {
        // Every variant the build made (the list is the build's own).
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((BinFolder() + L"loader_*.exe").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::wstring name = fd.cFileName;
                variants.push_back(name.substr(7, name.size() - 11));  // "loader_" ... ".exe"
            } while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        std::sort(variants.begin(), variants.end());
        std::erase(variants, std::wstring(L"none"));
        variants.insert(variants.begin(), L"none");
    }
    for (const std::wstring& v : variants) {
        const std::wstring exe = L"loader_" + v + L".exe";
        CopyFileW((BinFolder() + exe).c_str(), (folder + exe).c_str(), FALSE);
    }
    std::map<std::wstring, std::vector<double>> variantMs, variantWs, variantBody, variantBodyWs;

    std::vector<double> launcherMs, bareMs, launcherWs, bareWs;
    std::vector<std::vector<Mark>> marks;
    // Alternate the two so that both see the same machine load.
    for (int i = 0; i < runs; ++i) {
        for (const std::wstring& v : variants) {
            Sample s = RunOnce(folder, L"loader_" + v + L".exe", L"VantorelBareWindow", false, true);
            if (s.ms < 0) continue;
            variantMs[v].push_back(s.ms), variantWs[v].push_back(s.workingSetMb);
            for (const Mark& m : s.marks)
                if (m.name == L"program body") variantBody[v].push_back(m.ms), variantBodyWs[v].push_back(m.workingSetMb);
        }
        Sample b = RunOnce(folder, L"bare_window.exe", L"VantorelBareWindow", false, false);
        Sample l = RunOnce(folder, L"Kq-Vantorel.exe", vr::kMainWindowClass, true, true);
        if (b.ms >= 0) bareMs.push_back(b.ms), bareWs.push_back(b.workingSetMb);
        if (l.ms >= 0) launcherMs.push_back(l.ms), launcherWs.push_back(l.workingSetMb), marks.push_back(l.marks);
        std::printf("run %d: launcher %.0f ms %.1f MB, bare window %.0f ms %.1f MB\n", i + 1, l.ms, l.workingSetMb,
                    b.ms, b.workingSetMb);
    }
    RestoreRecord(saved);
    rt::RemoveTree(folder);
    double lm = Median(launcherMs), bm = Median(bareMs);
    std::printf("median start to visible window: launcher %.0f ms, bare window %.0f ms (%.1f times)\n", lm, bm,
                bm > 0 ? lm / bm : 0.0);
    std::printf("median working set: launcher %.1f MB, bare window %.1f MB (%.1f MB above)\n", Median(launcherWs),
                Median(bareWs), Median(launcherWs) - Median(bareWs));
    if (!variants.empty())
        std::printf("the bare window importing more libraries (medians: ms and working set MB at its first line, "
                    "then at the visible window; +: more than loader_none):\n");
    for (const std::wstring& v : variants) {
        const double b = Median(variantBody[v]), bw = Median(variantBodyWs[v]);
        const double m = Median(variantMs[v]), w = Median(variantWs[v]);
        std::printf("  %-12ls first line %4.0f ms %+4.0f %5.1f MB %+4.1f   visible %4.0f ms %+4.0f %5.1f MB %+4.1f\n",
                    v.c_str(), b, b - Median(variantBody[L"none"]), bw, bw - Median(variantBodyWs[L"none"]), m,
                    m - Median(variantMs[L"none"]), w, w - Median(variantWs[L"none"]));
    }
    PrintMarks(marks);
    return launcherMs.empty() || bareMs.empty() ? 1 : 0;
}
