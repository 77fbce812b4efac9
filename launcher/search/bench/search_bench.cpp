// Search over 50,000 items in 250 lists, from the text to the hits: the
// median of several runs, beside a baseline walk over the same store that
// only reads every section. Run by hand under Wine (README, Benchmarks).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "runtime/paths.h"
#include "search/search.h"

namespace {

double Ms(LARGE_INTEGER a, LARGE_INTEGER b) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return (b.QuadPart - a.QuadPart) * 1000.0 / f.QuadPart;
}

template <class F>
double Median(F f) {
    std::vector<double> runs;
    for (int i = 0; i < 9; ++i) {
        LARGE_INTEGER a, b;
        QueryPerformanceCounter(&a);
        f();
        QueryPerformanceCounter(&b);
        runs.push_back(Ms(a, b));
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

}  // namespace

int wmain() {
    // Every item names this program, so each hit asks the file system.
    std::wstring exe = rt::ModuleFileName();
    std::wstring text = L"[Application]\r\n";
    for (int l = 0; l < 250; ++l) text += L"列表" + std::to_wstring(l) + L"=\r\n";
    for (int l = 0; l < 250; ++l) {
        text += L"[列表" + std::to_wstring(l) + L"]\r\n";
        for (int i = 0; i < 200; ++i) {
            std::wstring name = L"Item" + std::to_wstring(l) + L"_" + std::to_wstring(i) + (i % 100 == 0 ? L"Target" : L"");
            text += name + L"=" + exe + L"\r\nI-" + name + L"=C:\\none.ico\r\n";
        }
    }
    rt::IniStore ini;
    ini.SetText(text);
    size_t hits = 0, keys = 0;
    double search = Median([&] { hits = vr::search::SearchItems(ini, L"target", false, 0, vr::pages::RealFileTests()).size(); });
    double baseline = Median([&] {
        keys = 0;
        for (const std::wstring& list : ini.ReadSection(L"Application")) keys += ini.ReadSectionValues(list).size();
    });
    std::printf("search 50000 items / 250 lists: median %.2f ms (%zu hits); baseline section walk: %.2f ms (%zu keys)\n",
                search, hits, baseline, keys);
    return 0;
}
