// showlists_bench.exe [runs] [entries]: the main window's first showing with
// many shown lists ([ShowList] of Config.ini, 10,000 entries by default)
// beside the same with 100 entries, measured in the same run, alternating.
// Medians of several runs, in ms (run by hand, see the README).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "launcher/app/main_window.h"
#include "launcher/bench/bench_timing.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"

namespace {

using bench::Median;
using bench::Now;

void Write(const std::wstring& path, const std::wstring& text) {
    rt::WriteFileAtomic(path, rt::EncodeText(text, rt::TextEncoding::Utf8Bom));
}

void Pump() { rt::Application::Instance().ProcessMessages(); }

// The store holds one list with an item; [ShowList] names it first, then
// entries-1 more lists (as a file edited by hand or left by lists deleted
// elsewhere may).
std::wstring ShowListSection(int entries) {
    std::wstring text = L"[Settings]\r\nCheckUpdate=0\r\nMonitorDesktop=0\r\nShowFloating=0\r\n[ShowList]\r\n常用=常用\r\n";
    for (int i = 1; i < entries; ++i) {
        std::wstring name = L"列表" + std::to_wstring(i);
        text += name + L"=" + name + L"\r\n";
    }
    return text;
}

// From the window's creation to the end of its first showing, with the
// tabs painted.
double StartOnce(const std::wstring& folder, int entries, int run, int* tabs) {
    std::wstring cfg = folder + L"n" + std::to_wstring(entries) + L"_" + std::to_wstring(run) + L"\\";
    rt::ForceDirectories(cfg);
    Write(cfg + L"Lists.ini", L"[Application]\r\n常用=常用\r\n[常用]\r\n记事本=C:\\Windows\\notepad.exe\r\n");
    Write(cfg + L"Config.ini", ShowListSection(entries));
    double a = Now();
    auto* w = new vr::TForm_Vantorel(cfg);
    w->Lifecycle().EndProcess = [](UINT) {};
    w->Show();
    Pump();
    UpdateWindow(w->Tabs().Bar().Handle());
    double ms = Now() - a;
    *tabs = w->Tabs().Bar().Count();
    delete w;
    Pump();
    rt::RemoveTree(cfg);
    return ms;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int runs = argc > 1 ? _wtoi(argv[1]) : 5;
    if (runs < 1) runs = 5;
    int entries = argc > 2 ? _wtoi(argv[2]) : 10000;
    if (entries < 100) entries = 10000;
    rt::Application::Instance().Initialize(L"bench");
    std::wstring folder = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vr-showlists-bench"));
    std::vector<double> big, base;
    for (int run = 0; run < runs; ++run) {
        int tabsBase = 0, tabsBig = 0;
        double b = StartOnce(folder, 100, run, &tabsBase);
        double m = StartOnce(folder, entries, run, &tabsBig);
        base.push_back(b);
        big.push_back(m);
        std::printf("run %d: %d entries %.0f ms (%d tabs), 100 entries %.0f ms (%d tabs)\n", run + 1, entries, m,
                    tabsBig, b, tabsBase);
        std::fflush(stdout);
    }
    rt::RemoveTree(folder);
    double mb = Median(big), m0 = Median(base);
    std::printf("median first showing: %d shown lists %.0f ms; 100 shown lists %.0f ms (ratio %.2f; goal at most 2)\n",
                entries, mb, m0, m0 > 0 ? mb / m0 : 0.0);
    return 0;
}
