// Benchmarks of search (run by hand under Wine, see the README):
// 1. the search itself over 50,000 items in 250 lists, from the text to the
//    hits, beside a baseline walk over the same store that only reads every
//    section;
// 2. the search panel in the main window over a large store: 10,000 hits
//    spread over 10,000 lists, and 100,000 hits in one list. From the click
//    to the first hits shown, the longest a message sent to the window
//    from another thread waited for its answer while the search ran, and the
//    whole search to its count, beside a baseline of the same search without
//    the window (the hits found, none shown).
// Medians of several runs, in ms.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "launcher/app/main_window.h"
#include "launcher/bench/bench_timing.h"
#include "launcher/search/search.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"

namespace {

using bench::Median;
using bench::Now;

template <class F>
double MedianOf(int runs, F f) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        double a = Now();
        f();
        times.push_back(Now() - a);
    }
    return Median(times);
}

void Write(const std::wstring& path, const std::wstring& text) {
    rt::WriteFileAtomic(path, rt::EncodeText(text, rt::TextEncoding::Utf8Bom));
}

// lists lists of perList items each, every item a hit naming this program,
// so that each hit asks the file system.
std::wstring Store(int lists, int perList, const std::wstring& target) {
    std::wstring text = L"[Application]\r\n";
    for (int l = 0; l < lists; ++l) text += L"列表" + std::to_wstring(l) + L"=\r\n";
    for (int l = 0; l < lists; ++l) {
        text += L"[列表" + std::to_wstring(l) + L"]\r\n";
        for (int i = 0; i < perList; ++i) {
            std::wstring name = L"Hit" + std::to_wstring(l) + L"_" + std::to_wstring(i);
            text += name + L"=" + target + L"\r\nI-" + name + L"=C:\\none.ico\r\n";
        }
    }
    return text;
}

void PureSearch() {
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
    double search = MedianOf(9, [&] {
        hits = vr::search::SearchItems(ini, L"target", false, 0, vr::pages::RealFileTests()).size();
    });
    double baseline = MedianOf(9, [&] {
        keys = 0;
        for (const std::wstring& list : ini.ReadSection(L"Application")) keys += ini.ReadSectionValues(list).size();
    });
    std::printf("search 50000 items / 250 lists: median %.2f ms (%zu hits); baseline section walk: %.2f ms (%zu keys)\n",
                search, hits, baseline, keys);
}

// Sends WM_NULL to the window every few milliseconds while on, keeping the
// longest wait for an answer.
class Prober {
public:
    explicit Prober(HWND window) : window_(window), thread_([this] { Run(); }) {}
    ~Prober() {
        stop_ = true;
        thread_.join();
    }
    void Start() {
        longest_ = 0;
        on_ = true;
    }
    double Stop() {
        on_ = false;
        // A probe sent before the stop may still be waiting: let it end.
        while (inFlight_) Sleep(1);
        return longest_;
    }

private:
    void Run() {
        while (!stop_) {
            if (on_) {
                inFlight_ = true;
                double a = Now();
                SendMessageW(window_, WM_NULL, 0, 0);
                double waited = Now() - a;
                if (on_ && waited > longest_) longest_ = waited;
                inFlight_ = false;
            }
            Sleep(5);
        }
    }
    HWND window_;
    std::atomic<bool> on_{false}, stop_{false}, inFlight_{false};
    std::atomic<double> longest_{0};
    std::thread thread_;
};

void WindowSearch(const std::wstring& label, int lists, int perList, int runs) {
    auto& app = rt::Application::Instance();
    std::wstring folder = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vr-search-bench"));
    Write(folder + L"Lists.ini", Store(lists, perList, rt::ModuleFileName()));
    Write(folder + L"Config.ini", L"[Settings]\r\nCheckUpdate=0\r\nMonitorDesktop=0\r\nShowFloating=0\r\n");
    auto* w = new vr::TForm_Vantorel(folder);
    w->Lifecycle().EndProcess = [](UINT) {};
    w->Show();
    app.ProcessMessages();
    HWND list = w->View().List().Handle();
    const size_t expected = static_cast<size_t>(lists) * perList;

    std::vector<double> firsts, answers, wholes;
    size_t shown = 0;
    {
        Prober prober(w->Handle());
        for (int run = 0; run < runs; ++run) {
            w->Search().Edit_Search->SetText(L"hit");
            UpdateWindow(list);
            prober.Start();
            double a = Now(), first = -1;
            app.PreTranslate = [&](MSG&) {
                if (first < 0 && w->View().List().Count() > 0) first = Now() - a;
                return false;
            };
            w->Search().Button_StartSearchClick();
            for (;;) {
                if (first < 0 && w->View().List().Count() > 0) {
                    UpdateWindow(list);
                    first = Now() - a;
                }
                if (!w->Search().Searching()) break;
                // The pump empties the queue, and the search's steps keep
                // coming: the first hits are looked for at every message.
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
                app.ProcessMessages();
            }
            app.PreTranslate = nullptr;
            UpdateWindow(list);
            wholes.push_back(Now() - a);
            answers.push_back(prober.Stop());
            firsts.push_back(first);
            shown = static_cast<size_t>(w->View().List().Count());
        }
    }
    size_t found = 0;
    double baseline = MedianOf(runs, [&] {
        found = vr::search::SearchItems(w->Store().FListsIni(), L"hit", false, 0, vr::pages::RealFileTests()).size();
    });
    double first = Median(firsts), whole = Median(wholes);
    std::printf("%ls: first hits shown median %.1f ms; longest wait for an answer median %.1f ms; whole search "
                "median %.1f ms (%zu of %zu shown); baseline search without the window median %.1f ms (%zu hits); "
                "ratios first %.2f, whole %.2f (%d runs)\n",
                label.c_str(), first, Median(answers), whole, shown, expected, baseline, found, first / baseline,
                whole / baseline, runs);
    delete w;
    app.ProcessMessages();
    rt::RemoveTree(folder);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // --window: only the window cases.
    bool windowOnly = argc > 1 && std::wstring(argv[1]) == L"--window";
    rt::Application::Instance().Initialize(L"bench");
    rt::ModalSeam::Arm();
    if (!windowOnly) PureSearch();
    WindowSearch(L"10,000 hits in 10,000 lists", 10000, 1, 5);
    WindowSearch(L"100,000 hits in one list", 1, 100000, 5);
    return 0;
}
