// Benchmarks of the main window's lists (run by hand, see the README):
// 1. the list switch to a 10,000-item list, from the tab click to the rows
//    painted with their icons in view, beside a baseline of the same rows
//    with a shell icon look-up for every row (the first version's way);
// 2. the first showing with a 2,000-item list shown, beside an empty store.
// Medians of several runs, in ms.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "launcher/app/main_window.h"
#include "launcher/bench/bench_timing.h"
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // --quick: no baseline (it takes minutes under load), for trying changes.
    bool quick = argc > 1 && std::wstring(argv[1]) == L"--quick";
    auto& app = rt::Application::Instance();
    app.Initialize(L"bench");
    std::wstring folder = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vr-pages-bench"));
    std::wstring files = folder + L"files\\";
    rt::ForceDirectories(files);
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
        auto startUp = [&](const std::wstring& lists) {
            std::vector<double> times;
            for (int run = 0; run < 7; ++run) {
                std::wstring cfg = folder + L"start" + std::to_wstring(run) + L"_" + std::to_wstring(lists.size()) + L"\\";
                rt::ForceDirectories(cfg);
                Write(cfg + L"Lists.ini", lists);
                Write(cfg + L"Config.ini", L"[ShowList]\r\n常用=常用\r\n");
                double a = Now();
                auto* w = new vr::TForm_Vantorel(cfg);
                w->Show();
                Pump();
                UpdateWindow(w->View().List().Handle());
                times.push_back(Now() - a);
                delete w;
                Pump();
            }
            return Median(times);
        };
        double empty = startUp(L"");
        double full = startUp(L"[Application]\r\n常用=常用\r\n" + ListSection(L"常用", 2000, files));
        std::printf("start-up: empty store median %.1f ms; 2,000-item list shown median %.1f ms (ratio %.2f)\n", empty,
                    full, full / empty);
    }
    rt::RemoveTree(folder);
    return 0;
}
