// WriteRunLog on a VrLog.db of 50 day tables with 10,000 rows each, one
// implicit transaction per row as a launch writes it; beside it, as the
// baseline, a bare bound insert through the db layer into a table of the same
// file. Prints the medians in milliseconds.
//   runlog_bench.exe [entries]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "launcher/runlog/run_log.h"
#include "runtime/paths.h"

namespace {

// Turns two performance-counter readings into milliseconds, reading the counter frequency once on
// the first call. For example, 10,000 ticks at 10,000,000 ticks per second gives 1.0 ms.
double Ms(LARGE_INTEGER a, LARGE_INTEGER b) {
    static LARGE_INTEGER f = [] {
        LARGE_INTEGER x;
        QueryPerformanceFrequency(&x);
        return x;
    }();
    return double(b.QuadPart - a.QuadPart) * 1000.0 / double(f.QuadPart);
}

// Sorts a copy and takes the element at size/2, which for an even count is the upper of the two
// middle values; no samples gives 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Defaults to 200 rounds. A non-numeric argument makes _wtoi return 0, so nothing is timed and
    // both medians print as 0.
    const int entries = argc > 1 ? _wtoi(argv[1]) : 200;
    const std::wstring dir = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vt-runlog-bench-"));
    const std::wstring live = dir + L"VrLog.db";
    try {
        db::Connection c;
        c.Open(live);
        const std::wstring memo = L";执行启动项目 → C:\\Program Files\\Some Tool\\tool.exe --flag";
        // Fills 50 day tables, days 1 to 28 of month 1 and then month 2, each with 10,000 rows
        // through one reused bound insert inside a single explicit transaction.
        for (int d = 0; d < 50; ++d) {
            SYSTEMTIME t{};
            t.wYear = 2026;
            t.wMonth = WORD(1 + d / 28);
            t.wDay = WORD(1 + d % 28);
            std::wstring name = db::QuoteIdentifier(vr::DayTableName(t));
            c.Execute(L"CREATE TABLE " + name + L" (Id integer PRIMARY KEY, Date varchar(20), Memo varchar(255))");
            c.Execute(L"BEGIN");
            db::Statement ins = c.Prepare(L"INSERT INTO " + name + L" (Date, Memo) VALUES (?1, ?2)");
            for (int r = 0; r < 10000; ++r) {
                ins.Reset();
                ins.Bind(1, std::wstring(L"2026/1/1 12:00:00"));
                ins.Bind(2, memo);
                ins.Step();
            }
            // The prepared insert is released before COMMIT ends the transaction.
            ins = db::Statement();
            c.Execute(L"COMMIT");
        }
        c.Execute(L"CREATE TABLE \"baseline\" (Id integer PRIMARY KEY, Date varchar(20), Memo varchar(255))");

        vr::RunLogDatabase::Options o;
        o.liveFile = live;
        // The backup folder lies inside the temporary folder, so the run touches nothing outside
        // it.
        o.backupFolder = dir + L"DB\\";
        vr::RunLogDatabase log(o);
        if (!log.OpenLogDatabase()) {
            std::fwprintf(stderr, L"open failed\n");
            return 1;
        }
        std::vector<double> write, base;
        db::Statement ins = c.Prepare(L"INSERT INTO \"baseline\" (Date, Memo) VALUES (?1, ?2)");
        // Each round times one WriteRunLog, then one bound insert through c into the baseline
        // table, each in its own implicit transaction.
        for (int i = 0; i < entries; ++i) {
            LARGE_INTEGER a, b;
            QueryPerformanceCounter(&a);
            log.WriteRunLog(L";执行启动项目", L"C:\\Program Files\\Some Tool\\tool.exe --flag");
            QueryPerformanceCounter(&b);
            write.push_back(Ms(a, b));
            QueryPerformanceCounter(&a);
            ins.Reset();
            ins.Bind(1, vr::LogDateText(SYSTEMTIME{2026, 1, 0, 1, 12, 0, 0, 0}));
            ins.Bind(2, memo);
            ins.Step();
            QueryPerformanceCounter(&b);
            base.push_back(Ms(a, b));
        }
        std::wprintf(L"WriteRunLog median %.3f ms; bound insert at the engine's default sync median %.3f ms (%d entries, 50 x 10000 rows)\n",
                     Median(write), Median(base), entries);
    } catch (const db::Error& e) {
        std::fwprintf(stderr, L"db error: %ls\n", e.Message().c_str());
        rt::RemoveTree(dir);
        return 1;
    }
    // The temporary folder is removed on success here and on a db error in the handler above.
    rt::RemoveTree(dir);
    return 0;
}
