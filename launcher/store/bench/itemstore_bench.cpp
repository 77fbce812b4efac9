// Timings of the item store on a large Lists.ini: loading 10,000 items in 50
// lists, adding one item with its full rewrite of the file, and a batch of
// 1,000 adds written once, beside the bare rewrite of the same file as the
// baseline. Prints the median of each.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "store/item_store.h"

namespace {

// Milliseconds from the performance counter; the frequency is queried once and kept in a static
// for later calls.
double Now() {
    static LARGE_INTEGER freq{};
    if (!freq.QuadPart) QueryPerformanceFrequency(&freq);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

// Takes a copy, sorts it and picks the element at size/2; with the odd counts used here, 15, 51
// and 7, that is the true middle, for example the 8th of 15.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int wmain() {
    // 50 lists of 200 items make 10,000 items, each written as three keys: its path, an A-
    // arguments key and an I- icon key.
    constexpr int kLists = 50, kItemsPerList = 200, kLoads = 15, kAdds = 51;
    std::wstring dir = rt::MakeTempFolder(L"itemstore_bench");
    std::wstring file = dir + L"Lists.ini";
    std::wstring exe = dir + L"程序.exe";
    rt::WriteFileAtomic(exe, "x");

    // The Application section names every list with a key equal to its value, plus an N- line
    // beside it.
    std::wstring text = L"[Application]\r\n";
    for (int l = 0; l < kLists; ++l) {
        std::wstring list = L"列表" + std::to_wstring(l);
        text += list + L"=" + list + L"\r\nN-" + list + L"=常用的一些软件.\r\n";
    }
    text += L"\r\n";
    for (int l = 0; l < kLists; ++l) {
        text += L"[列表" + std::to_wstring(l) + L"]\r\n";
        for (int i = 0; i < kItemsPerList; ++i) {
            std::wstring n = L"启动项目" + std::to_wstring(i);
            text += n + L"=C:\\Program Files\\软件" + std::to_wstring(i) + L"\\程序.exe\r\n";
            text += L"A-" + n + L"=/quiet --option " + std::to_wstring(i) + L"\r\n";
            // Icons repeat every 40 items, so item 41 gets Icons\1.ico.
            text += L"I-" + n + L"=Icons\\" + std::to_wstring(i % 40) + L".ico\r\n";
        }
        text += L"\r\n";
    }
    // The file is written in the ANSI code page, and the byte count printed later is of this
    // encoding.
    std::string bytes = rt::EncodeText(text, rt::TextEncoding::Ansi);
    rt::WriteFileAtomic(file, bytes);

    std::vector<double> loads;
    // Each run times only the construction of a store from the file; the count check after it
    // shows list 49 was read in full.
    for (int r = 0; r < kLoads; ++r) {
        double t0 = Now();
        vr::ItemStore store(file);
        loads.push_back(Now() - t0);
        if (store.Items(L"列表49").size() != kItemsPerList) {
            std::printf("load failed\n");
            return 1;
        }
    }

    vr::ItemStore store(file);
    std::vector<double> rewrites, adds, batches;
    rt::IniStore bare(file);  // the same content, written without the store's change path
    for (int r = 0; r < kAdds; ++r) {
        double t0 = Now();
        bare.UpdateFile();
        rewrites.push_back(Now() - t0);
    }
    for (int r = 0; r < kAdds; ++r) {
        // Each add gets a new name, so all 51 land in list 25 and each rewrites the whole file.
        std::wstring name = L"新项目" + std::to_wstring(r);
        double t0 = Now();
        store.AddAppItem(L"列表25", exe, L"-x", L"", nullptr, name);
        adds.push_back(Now() - t0);
    }
    // 200 items plus 51 adds make 251.
    bool ok = store.Items(L"列表25").size() == kItemsPerList + kAdds;
    constexpr int kBatches = 7, kBatchSize = 1000;
    // Each batch fills its own new list, 批量0 to 批量6, with 1,000 items inside one Batch call.
    for (int r = 0; r < kBatches; ++r) {
        double t0 = Now();
        store.Batch([&](rt::IniStore&) {
            for (int i = 0; i < kBatchSize; ++i)
                store.AddAppItem(L"批量" + std::to_wstring(r), exe, L"", L"", nullptr, L"项" + std::to_wstring(i));
        });
        batches.push_back(Now() - t0);
        ok = ok && store.Items(L"批量" + std::to_wstring(r)).size() == kBatchSize;
    }

    std::printf("Lists.ini: %d items in %d lists, %u bytes (ANSI)\n", kLists * kItemsPerList,
                kLists, static_cast<unsigned>(bytes.size()));
    std::printf("load: median %.2f ms of %d runs\n", Median(loads), kLoads);
    std::printf("baseline, bare rewrite of the file: median %.2f ms of %d runs\n", Median(rewrites), kAdds);
    // The ratio compares one add with the bare rewrite of the same file.
    std::printf("add with full rewrite: median %.2f ms of %d runs (%.2f times the rewrite)\n", Median(adds), kAdds,
                Median(adds) / Median(rewrites));
    std::printf("batch of %d adds, one write: median %.2f ms of %d runs (%.2f times one add)\n", kBatchSize,
                Median(batches), kBatches, Median(batches) / Median(adds));
    rt::RemoveTree(dir);
    // Exit code 1 when any count check failed.
    return ok ? 0 : 1;
}
