// Benchmarks of the main window's lists (run by hand, see the README):
// 1. the list switch to a 10,000-item list, from the tab click to the rows
//    painted with their icons in view, beside a baseline of the same rows
//    with a shell icon look-up for every row (the first version's way);
// 2. the first showing with a 2,000-item list shown, beside an empty store,
//    with where the time goes: each step of the first showing (the window's
//    start-up marks) for both starts side by side.
// Medians of several runs, in ms.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "launcher/app/main_window.h"
#include "launcher/bench/bench_timing.h"
#include "launcher/bench/bench_trace.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "ui/image_list.h"

namespace {

using bench::Median;
using bench::Now;

// A list of n items over a few hundred real files of different kinds, so
// that icons differ.
std::wstring ListSection(const std::wstring& name, int n, const std::wstring& filesFolder) {
    std::wstring text = L"[" + name + L"]\r\n";
    for (int i = 0; i < n; ++i) {
        std::wstring item = L"项目" + std::to_wstring(i);
        text += item + L"=" + filesFolder + L"f" + std::to_wstring(i % 300) + (i % 3 ? L".txt" : L".exe") + L"\r\n";
    }
    return text;
}

void Write(const std::wstring& path, const std::wstring& text) {
    rt::WriteFileAtomic(path, rt::EncodeText(text, rt::TextEncoding::Utf8Bom));
}

void Pump() { rt::Application::Instance().ProcessMessages(); }

double WorkingSetMb() {
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
    return static_cast<double>(pmc.WorkingSetSize) / (1024.0 * 1024.0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // --quick: no baseline (it takes minutes under load), for trying changes.
    bool quick = argc > 1 && std::wstring(argv[1]) == L"--quick";
    auto& app = rt::Application::Instance();
    app.Initialize(L"bench");
    std::wstring folder = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vr-pages-bench"));
    std::wstring files = folder + L"files\\";
    rt::ForceDirectories(files);
    // The window's start-up marks (read once, at the first mark) go to a file
    // of this run; the start-up section reads them after each start.
    const std::wstring trace = folder + L"trace.txt";
    SetEnvironmentVariableW(L"VANTOREL_STARTUP_TRACE", trace.c_str());
    for (int i = 0; i < 300; ++i) {
        rt::WriteFileAtomic(files + L"f" + std::to_wstring(i) + L".exe", "x");
        rt::WriteFileAtomic(files + L"f" + std::to_wstring(i) + L".txt", "x");
    }

    // ---- 1. the switch ----
    {
        std::wstring cfg = folder + L"switch\\";
        rt::ForceDirectories(cfg);
        Write(cfg + L"Lists.ini", L"[Application]\r\n大=大\r\n小=小\r\n" + ListSection(L"大", 10000, files) +
                                      ListSection(L"小", 10, files));
        Write(cfg + L"Config.ini", L"[ShowList]\r\n小=小\r\n大=大\r\n");
        auto* w = new vr::TForm_Vantorel(cfg);
        w->View().Switch().PlaySound = [](const std::wstring&) {};
        w->Show();
        Pump();
        std::vector<double> switches, baseline;
        for (int run = 0; run < 9; ++run) {
            w->Tabs().Bar().ClickSection(0);  // the small list
            while (w->View().Switch().Pending()) Pump();
            UpdateWindow(w->View().List().Handle());
            double a = Now();
            w->Tabs().Bar().ClickSection(1);
            while (w->View().Switch().Pending()) {
                Pump();
                Sleep(0);
            }
            UpdateWindow(w->View().List().Handle());
            switches.push_back(Now() - a);

            // Baseline: the same rows, a shell icon look-up for each (slow:
            // three runs only).
            if (run >= 3 || quick) continue;
            std::vector<ui::ListRow> rows = w->View().List().Rows();
            a = Now();
            for (ui::ListRow& r : rows) r.image = ui::SystemIconIndex(r.subItems[0]);
            w->View().List().SetRows(std::move(rows));
            UpdateWindow(w->View().List().Handle());
            baseline.push_back(Now() - a);
        }
        std::printf("switch to a 10,000-item list, painted with icons: median %.1f ms; "
                    "baseline with an icon look-up per row: median %.1f ms (%zu and %zu runs)\n",
                    Median(switches), Median(baseline), switches.size(), baseline.size());
        // The first switch also places the 10,000 icons and looks the icons
        // in view up for the first time.
        std::printf("  the first switch: %.1f ms\n", switches.front());

        // Where the switch's time goes: reading the rows, building the view's
        // rows, emptying the view, filling it, arranging the icons, painting
        // the rows in view.
        std::vector<double> reads, builds, clears, sets, arranges, paints;
        for (int run = 0; run < 5; ++run) {
            vr::pages::LoadListContext ctx;
            ctx.programFolder = rt::ProgramFolder();
            double a = Now();
            vr::pages::UncheckedRows read = vr::pages::ReadListRowsUnchecked(w->Store(), L"大", ctx);
            double b = Now();
            std::vector<ui::ListRow> rows;
            rows.reserve(read.rows.size());
            for (vr::pages::ViewRow& r : read.rows) {
                ui::ListRow row;
                row.caption = r.item.Name;
                row.subItems = {r.item.Path, r.item.Argument, r.item.Icon};
                row.image = ui::kImageOnDemand;
                rows.push_back(std::move(row));
            }
            double b2 = Now();
            w->View().List().Clear();
            double b3 = Now();
            w->View().List().SetRows(std::move(rows));
            double c = Now();
            w->View().List().Arrange();
            double d = Now();
            UpdateWindow(w->View().List().Handle());
            double e = Now();
            reads.push_back(b - a);
            builds.push_back(b2 - b);
            clears.push_back(b3 - b2);
            sets.push_back(c - b3);
            arranges.push_back(d - c);
            paints.push_back(e - d);
        }
        std::printf("  of which: rows read %.1f ms, view rows built %.1f ms, view cleared %.1f ms, rows set %.1f ms, "
                    "arranged %.1f ms, painted %.1f ms (medians)\n",
                    Median(reads), Median(builds), Median(clears), Median(sets), Median(arranges), Median(paints));
        delete w;
        Pump();
    }

    // ---- 2. start-up ----
    {
        // One start: the total, and each stretch of it (from the point before
        // to a mark the window wrote, or a point of the benchmark's own) with
        // the working set at its end.
        struct Stretch {
            std::wstring name;
            double ms = 0;
            double workingSetMb = 0;
        };
        struct Start {
            double total = 0;
            std::vector<Stretch> stretches;
            size_t iconPaths = 0, iconLookups = 0;  // the icons the first screen asked for
        };
        int startNo = 0;
        auto startOnce = [&](const std::wstring& lists) {
            std::wstring cfg = folder + L"start" + std::to_wstring(startNo++) + L"\\";
            rt::ForceDirectories(cfg);
            Write(cfg + L"Lists.ini", lists);
            Write(cfg + L"Config.ini", L"[ShowList]\r\n常用=常用\r\n");
            DeleteFileW(trace.c_str());
            std::vector<bench::TraceMark> points;
            auto point = [&points](const wchar_t* name) { points.push_back({name, Now(), WorkingSetMb()}); };
            double a = Now();
            auto* w = new vr::TForm_Vantorel(cfg);
            point(L"(window made)");
            w->Show();
            point(L"(Show returned)");
            Pump();
            point(L"(messages pumped)");
            UpdateWindow(w->View().List().Handle());
            point(L"(list painted)");
            Start s;
            s.total = Now() - a;
            s.iconPaths = w->View().Icons().Size();
            s.iconLookups = w->View().Icons().Lookups();
            delete w;
            Pump();
            // Marks in ms from the counter's zero, as Now() has them.
            for (bench::TraceMark& m : bench::ReadTraceMarks(trace, 0))
                if (m.ms >= a && m.ms <= a + s.total) points.push_back(std::move(m));
            std::stable_sort(points.begin(), points.end(),
                             [](const bench::TraceMark& x, const bench::TraceMark& y) { return x.ms < y.ms; });
            double before = a;
            for (const bench::TraceMark& p : points) {
                s.stretches.push_back({p.name, p.ms - before, p.workingSetMb});
                before = p.ms;
            }
            return s;
        };
        const std::wstring fullLists = L"[Application]\r\n常用=常用\r\n" + ListSection(L"常用", 2000, files);
        std::vector<Start> empties, fulls;
        // In turns, so that both see the same load.
        for (int run = 0; run < 7; ++run) {
            empties.push_back(startOnce(L""));
            fulls.push_back(startOnce(fullLists));
        }
        auto totals = [](const std::vector<Start>& starts) {
            std::vector<double> v;
            for (const Start& s : starts) v.push_back(s.total);
            return Median(v);
        };
        double empty = totals(empties), full = totals(fulls);
        std::printf("start-up: empty store median %.1f ms; 2,000-item list shown median %.1f ms (ratio %.2f)\n", empty,
                    full, full / empty);
        std::printf("  icons of the 2,000-item start's first screen: %zu paths, %zu shell look-ups\n",
                    fulls.front().iconPaths, fulls.front().iconLookups);

        // Each stretch's medians side by side, in the order of the first
        // 2,000-item start (a stretch only one start has shows 0 for the other).
        std::vector<std::wstring> order;
        std::map<std::wstring, std::vector<double>> ms[2], mb[2];
        for (int kind = 0; kind < 2; ++kind)
            for (const Start& s : kind ? fulls : empties)
                for (const Stretch& st : s.stretches) {
                    if (kind == 1 && std::find(order.begin(), order.end(), st.name) == order.end())
                        order.push_back(st.name);
                    ms[kind][st.name].push_back(st.ms);
                    mb[kind][st.name].push_back(st.workingSetMb);
                }
        for (const auto& [name, v] : ms[0])
            if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
        std::printf("  where the time goes (medians of each stretch up to the mark, ms, and the working set there, MB):\n"
                    "     empty  2,000 items  difference     MB empty  MB 2,000\n");
        double sum[2] = {0, 0};
        for (const std::wstring& name : order) {
            double e = Median(ms[0][name]), f = Median(ms[1][name]);
            sum[0] += e;
            sum[1] += f;
            std::printf("  %8.1f  %8.1f  %+10.1f  %10.1f  %8.1f  %ls\n", e, f, f - e, Median(mb[0][name]),
                        Median(mb[1][name]), name.c_str());
        }
        std::printf("  %8.1f  %8.1f  %+10.1f  (sum of the medians)\n", sum[0], sum[1], sum[1] - sum[0]);
    }
    rt::RemoveTree(folder);
    return 0;
}
