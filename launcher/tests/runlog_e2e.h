#pragma once
// What the end-to-end tests read back from a launcher's VrLog.db: the Memo
// texts of today's table, through a connection of their own.
#include <windows.h>

#include <string>
#include <vector>

#include "db/db.h"
#include "launcher/runlog/run_log.h"

namespace e2e {

inline std::vector<std::wstring> TodaysMemos(const std::wstring& file) {
    std::vector<std::wstring> memos;
    SYSTEMTIME now;
    GetLocalTime(&now);
    try {
        db::Connection c;
        c.Open(file);
        const std::wstring table = vr::DayTableName(now);
        if (!c.TableExists(table)) return memos;
        db::Statement st = c.Prepare(L"SELECT Memo FROM " + db::QuoteIdentifier(table) + L" ORDER BY Id");
        while (st.Step()) memos.push_back(st.Text(0));
    } catch (const db::Error&) {
    }
    return memos;
}

}  // namespace e2e
