#include "launcher/runlog/run_log.h"

#include <algorithm>
#include <cstdio>

#include "runtime/paths.h"

namespace vr {

namespace {

constexpr wchar_t kDayMark[] = L"年月日";
constexpr wchar_t kArrow[] = L" → ";

std::wstring Upper(std::wstring s) {
    if (!s.empty()) CharUpperBuffW(s.data(), static_cast<DWORD>(s.size()));
    return s;
}

}  // namespace

std::wstring DayTableName(const SYSTEMTIME& t) {
    wchar_t buf[32];
    swprintf(buf, 32, L"%04u_%02u_%02u", unsigned(t.wYear), unsigned(t.wMonth), unsigned(t.wDay));
    return std::wstring(kDayMark) + buf;
}

bool IsDayTableName(std::wstring_view name) { return name.find(kDayMark) != std::wstring_view::npos; }

std::wstring LogDateText(const SYSTEMTIME& t) {
    wchar_t date[96] = L"", time[96] = L"";
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, date, 96);
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &t, nullptr, time, 96);
    return std::wstring(date) + L" " + time;
}

std::wstring BackupFileName(const SYSTEMTIME& t) {
    wchar_t buf[32];
    swprintf(buf, 32, L"%04u%02u%02u.db", unsigned(t.wYear), unsigned(t.wMonth), unsigned(t.wDay));
    return buf;
}

RunLogDatabase::RunLogDatabase(Options options, RunLogHost* host) : opt_(std::move(options)), host_(host) {
    if (opt_.liveFile.empty()) opt_.liveFile = rt::FullPathName(L"VrLog.db");
    if (opt_.backupFolder.empty()) opt_.backupFolder = rt::ProgramFolder() + L"DB\\";
    opt_.backupFolder = rt::IncludeTrailingBackslash(opt_.backupFolder);
    if (!opt_.clock) opt_.clock = [] {
        SYSTEMTIME t;
        GetLocalTime(&t);
        return t;
    };
    if (!opt_.recycleFile) opt_.recycleFile = [](const std::wstring& p) { return DeleteToRecycleBin(p); };
}

// The host may be going too: the last try says nothing.
RunLogDatabase::~RunLogDatabase() {
    host_ = nullptr;
    LastTry();
}

void RunLogDatabase::LastTry() {
    if (waiting_.empty() || state_ != ViewState::Normal) return;
    try {
        if (!conn_.IsOpen() && !OpenLogDatabase()) return;
        WriteWaiting();
    } catch (const db::Error&) {
    }
}

SYSTEMTIME RunLogDatabase::Now() const { return opt_.clock(); }

bool RunLogDatabase::IsLiveFile(const std::wstring& path) const {
    if (path.empty()) return false;
    std::wstring a = rt::FullPathName(path), b = rt::FullPathName(opt_.liveFile);
    return !a.empty() && Upper(a) == Upper(b);
}

void RunLogDatabase::CloseConnection() {
    insert_ = db::Statement();  // before the handle goes
    insertTable_.clear();
    conn_.Close();
}

namespace {

constexpr int kCorrupt = 11, kNotADatabase = 26;

bool IsDamage(const db::Error& e) { return e.Code() == kCorrupt || e.Code() == kNotADatabase; }
// Another connection holds the file for the moment.
bool IsBusy(const db::Error& e) { return e.Code() == db::Connection::kBusy || e.Code() == db::Connection::kLocked; }

// Another program has the file open and does not let us write it (a
// scanner, a back-up tool): the engine would only say that it cannot open
// it, after retrying for more than a second.
bool HeldByAnotherProgram(const std::wstring& file) {
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return false;
    }
    const DWORD e = GetLastError();
    return e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION;
}

constexpr wchar_t kDayColumns[] = L" (Id integer PRIMARY KEY, Date varchar(20), Memo varchar(255))";

std::wstring StampText(const SYSTEMTIME& t) {
    wchar_t buf[32];
    swprintf(buf, 32, L"%04u%02u%02u-%02u%02u%02u", unsigned(t.wYear), unsigned(t.wMonth), unsigned(t.wDay),
             unsigned(t.wHour), unsigned(t.wMinute), unsigned(t.wSecond));
    return buf;
}

}  // namespace

bool RunLogDatabase::OpenLogDatabase(const std::wstring& path) {
    const std::wstring file = (!path.empty() && rt::FileExists(path)) ? path : opt_.liveFile;
    std::vector<std::wstring> tables;
    try {
        CloseConnection();
        if (IsLiveFile(file)) {
            tables = OpenLiveChecked();
        } else {
            conn_.Open(file, opt_.engine);
            tables = conn_.TableNames();
        }
    } catch (const db::Error& e) {
        openBusy_ = IsBusy(e);
        CloseConnection();
        return false;
    }
    openBusy_ = false;
    const SYSTEMTIME now = Now();
    try {
        if (IsLiveFile(file) && static_cast<int>(tables.size()) > kTableLimit) {
            CloseConnection();
            Backup();
            opt_.recycleFile(opt_.liveFile);
            tables.clear();
            conn_.Open(opt_.liveFile, opt_.engine);
            conn_.SetBusyTimeout(kBusyTimeoutMs);
            // Should the move have failed, the old file is still there.
            tables = conn_.TableNames();
        }
        if (IsLiveFile(file)) UseWriteAheadLog();
        current_ = DayTableName(now);
        if (IsLiveFile(file)) MoveMisfitDayAside(tables);
        bool created = false;
        tableMissing_ = false;
        if (std::find(tables.begin(), tables.end(), current_) == tables.end()) {
            try {
                conn_.Execute(L"CREATE TABLE " + db::QuoteIdentifier(current_) + kDayColumns);
            } catch (const db::Error& e) {
                // Held by another program: made with the first row written.
                if (!IsBusy(e)) throw;
                tableMissing_ = true;
            }
            created = true;
        }
        dayList_.clear();
        if (tables.empty()) {
            dayList_.push_back(current_);
        } else {
            for (auto& t : tables)
                if (IsDayTableName(t)) dayList_.push_back(t);
            if (created) dayList_.push_back(current_);
        }
        if (!dayList_.empty()) gridTable_ = current_;
    } catch (const db::Error& e) {
        openBusy_ = IsBusy(e);
        // A file that can be read but not written: no usable day table.
        current_.clear();
        CloseConnection();
        return false;
    }
    return true;
}

void RunLogDatabase::MoveMisfitDayAside(std::vector<std::wstring>& tables) {
    auto today = std::find(tables.begin(), tables.end(), current_);
    if (today == tables.end()) return;
    // The writer's rows need the columns Date and Memo, and no other column
    // that must be given: a table another program made otherwise keeps its
    // rows under another day name, and today's is made anew.
    db::Statement st = conn_.Prepare(L"SELECT name, \"notnull\", dflt_value, pk, type FROM pragma_table_info(?1)");
    st.Bind(1, current_);
    bool date = false, memo = false, fits = true;
    while (st.Step()) {
        const std::wstring name = Upper(st.Text(0));
        if (name == L"DATE")
            date = true;
        else if (name == L"MEMO")
            memo = true;
        else if (st.Int64(1) != 0 && st.IsNull(2) && !(st.Int64(3) != 0 && Upper(st.Text(4)) == L"INTEGER"))
            fits = false;
    }
    if (date && memo && fits) return;
    std::wstring aside = current_ + L"_旧";
    for (int n = 2; std::find(tables.begin(), tables.end(), aside) != tables.end(); ++n)
        aside = current_ + L"_旧" + std::to_wstring(n);
    conn_.Execute(L"ALTER TABLE " + db::QuoteIdentifier(current_) + L" RENAME TO " + db::QuoteIdentifier(aside));
    *today = aside;
}

RunLogDatabase::Opening RunLogDatabase::OpenAtStart() {
    if (OpenLogDatabase()) return Opening::Open;
    if (!openBusy_) return Opening::Failed;
    NoteHeld();
    return Opening::Held;
}

bool RunLogDatabase::WriteWaitingRows() {
    if (waiting_.empty()) return true;
    // While an older file is on view the rows wait for the live one.
    if (state_ != ViewState::Normal) return false;
    Flush();
    return waiting_.empty();
}

std::vector<std::wstring> RunLogDatabase::OpenLiveChecked() {
    if (HeldByAnotherProgram(opt_.liveFile)) throw db::Error(L"VrLog.db is held by another program", db::Connection::kBusy);
    try {
        conn_.Open(opt_.liveFile, opt_.engine);
        // A lock held by another program must not hold the UI up.
        conn_.SetBusyTimeout(kBusyTimeoutMs);
        std::vector<std::wstring> tables = conn_.TableNames();
        if (LiveFileHealthy()) return tables;
    } catch (const db::Error& e) {
        if (!IsDamage(e)) throw;
    }
    // Writing on into a damaged file would bury the new rows with the old:
    // keep it aside for whoever wants to rescue it and start afresh.
    CloseConnection();
    if (!MoveDamagedAside()) throw db::Error(L"damaged run log could not be moved aside", kCorrupt);
    conn_.Open(opt_.liveFile, opt_.engine);
    conn_.SetBusyTimeout(kBusyTimeoutMs);
    return conn_.TableNames();
}

bool RunLogDatabase::LiveFileHealthy() {
    try {
        db::Statement st = conn_.Prepare(L"PRAGMA quick_check");
        return st.Step() && st.Text(0) == L"ok";
    } catch (const db::Error& e) {
        if (IsDamage(e)) return false;
        return true;  // busy or the like: not a verdict on the file
    }
}

bool RunLogDatabase::MoveDamagedAside() {
    if (!rt::DirectoryExists(opt_.backupFolder) && !rt::ForceDirectories(opt_.backupFolder)) return false;
    const std::wstring base = opt_.backupFolder + L"VrLog-damaged-" + StampText(Now());
    std::wstring target = base + L".db";
    for (int n = 2; rt::FileExists(target) && n < 100; ++n) target = base + L"-" + std::to_wstring(n) + L".db";
    if (!MoveFileExW(opt_.liveFile.c_str(), target.c_str(), MOVEFILE_COPY_ALLOWED)) return false;
    // The journal files belong to the damaged file: they go with it.
    for (const wchar_t* ext : {L"-wal", L"-shm", L"-journal"}) {
        const std::wstring side = opt_.liveFile + ext;
        if (rt::FileExists(side)) MoveFileExW(side.c_str(), (target + ext).c_str(), MOVEFILE_COPY_ALLOWED);
    }
    Balloon(L"警告", kDamagedMoved + target + L",已新建日志数据库.", true);
    return true;
}

void RunLogDatabase::Insert(const Row& row) {
    if (insertTable_ != row.table || insertTable_.empty()) {
        // Today's table when its making had to wait, or the table of a row
        // that waited past midnight.
        if (row.table != current_ || tableMissing_) {
            conn_.Execute(L"CREATE TABLE IF NOT EXISTS " + db::QuoteIdentifier(row.table) + kDayColumns);
            if (row.table == current_) tableMissing_ = false;
        }
        insert_ = conn_.Prepare(L"INSERT INTO " + db::QuoteIdentifier(row.table) + L" (Date, Memo) VALUES (?1, ?2)");
        insertTable_ = row.table;
    }
    insert_.Reset();
    insert_.Bind(1, row.date);
    insert_.Bind(2, row.memo);
    insert_.Step();
}

void RunLogDatabase::WriteWaiting() {
    size_t done = 0;
    try {
        for (; done < waiting_.size(); ++done) Insert(waiting_[done]);
    } catch (const db::Error&) {
        waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(done));
        throw;
    }
    waiting_.clear();
}

void RunLogDatabase::Wait(Row row) {
    // Past the bound the row is dropped: memory stays small however long
    // the other program holds on.
    if (waiting_.size() < kMaxWaiting) waiting_.push_back(std::move(row));
}

void RunLogDatabase::OpenIfDue() {
    if (!openDue_) return;
    std::function<void()> open = std::move(openDue_);
    openDue_ = nullptr;
    open();
}

void RunLogDatabase::WriteRunLog(const std::wstring& category, const std::wstring& message) {
    if (host_ && !host_->LogEnabled()) return;
    if (state_ != ViewState::Normal) return;  // an older file is on view
    if (openDue_) {
        OpenIfDue();
        // A file that could not be had withdrew logging.
        if (host_ && !host_->LogEnabled()) return;
    }
    const SYSTEMTIME now = Now();
    Wait(Row{DayTableName(now), LogDateText(now), category + kArrow + message});
    Flush();
}

bool RunLogDatabase::Flush() {
    try {
        if (DayTableName(Now()) != current_ || !conn_.IsOpen()) {
            if (!Reopen()) return false;
        }
        try {
            WriteWaiting();
        } catch (const db::Error& e) {
            if (IsBusy(e)) return Held();
            // The table may have gone under us (dropped by hand): open again,
            // which creates it, and try once more.
            if (!Reopen()) return false;
            WriteWaiting();
        }
        return true;
    } catch (const db::Error& e) {
        if (IsBusy(e)) return Held();
        Broken();
        return false;
    }
}

bool RunLogDatabase::Reopen() {
    CloseConnection();
    dayList_.clear();
    if (OpenLogDatabase()) return true;
    if (openBusy_)
        Held();
    else
        Broken();
    return false;
}

bool RunLogDatabase::Held() {
    NoteHeld();
    return false;
}

void RunLogDatabase::NoteHeld() {
    // Another program holds the file: the rows wait, the UI does not.
    if (!busyNoted_) {
        busyNoted_ = true;
        Balloon(L"警告", kBusyNote, true);
    }
    if (OnHeld) OnHeld();
}

void RunLogDatabase::Broken() {
    // No row can go into this file: they would only wait for ever.
    waiting_.clear();
    TurnLoggingOff();
}

void RunLogDatabase::TurnLoggingOff() {
    if (host_) {
        host_->SetLogEnabled(false);
        host_->SetLogBoxEnabled(false);
    }
    Balloon(L"警告", kInitError, true);
}

void RunLogDatabase::Balloon(const std::wstring& title, const std::wstring& text, bool warning) {
    if (host_) host_->ShowBalloon(title, text, warning);
}

void RunLogDatabase::UseWriteAheadLog() {
    // One entry per launch must not wait for the disk: with a write-ahead
    // log a commit is an append, synced at checkpoints. The file stays
    // consistent; a power cut may lose the last entries only.
    try {
        conn_.Execute(L"PRAGMA journal_mode = WAL");
    } catch (const db::Error& e) {
        // Another program holds the file: the next opening tries again.
        if (!IsBusy(e)) throw;
    }
    conn_.Execute(L"PRAGMA synchronous = NORMAL");
}

void RunLogDatabase::Backup() {
    if (!rt::DirectoryExists(opt_.backupFolder)) return;
    // The copy takes the main file only: fold the write-ahead log into it.
    if (conn_.IsOpen() && IsLiveFile(conn_.FileName())) {
        try {
            conn_.Execute(L"PRAGMA wal_checkpoint(TRUNCATE)");
        } catch (const db::Error&) {
        }
    }
    const std::wstring target = opt_.backupFolder + BackupFileName(Now());
    if (rt::FileExists(target)) opt_.recycleFile(target);
    if (CopyFileW(opt_.liveFile.c_str(), target.c_str(), TRUE))
        Balloon(L"提示", L"备份成功,目录: " + target, false);
    else
        Balloon(L"提示", L"备份失败.", false);
}

bool RunLogDatabase::DropDay(const std::wstring& name) {
    auto it = std::find(dayList_.begin(), dayList_.end(), name);
    if (name.empty() || it == dayList_.end() || !conn_.IsOpen()) return false;
    try {
        if (insertTable_ == name) {
            insert_ = db::Statement();
            insertTable_.clear();
        }
        conn_.Execute(L"DROP TABLE " + db::QuoteIdentifier(name));
    } catch (const db::Error&) {
        return false;
    }
    dayList_.erase(it);
    if (gridTable_ == name) gridTable_.clear();
    // The writer must not keep pointing at a table that is gone: the next
    // entry opens the file again, which creates today's table.
    if (current_ == name) current_.clear();
    if (dayList_.empty()) ReopenAfterEmpty(state_ == ViewState::Paused || !host_ || host_->LogEnabled());
    return true;
}

void RunLogDatabase::ReopenAfterEmpty(bool wanted) {
    if (host_) host_->SetLogBoxEnabled(true);
    const bool opened = OpenLogDatabase();
    if (opened || openBusy_) {
        // A user who had logging off keeps it off.
        if (host_ && wanted) host_->SetLogEnabled(true);
        if (!opened) NoteHeld();
    } else {
        TurnLoggingOff();
    }
}

void RunLogDatabase::Clear(bool backupFirst) {
    const bool wanted = state_ == ViewState::Paused || !host_ || host_->LogEnabled();
    if (backupFirst) Backup();
    CloseConnection();
    opt_.recycleFile(opt_.liveFile);
    dayList_.clear();
    gridTable_.clear();
    ReopenAfterEmpty(wanted);
}

bool RunLogDatabase::LoadForViewing(const std::wstring& path) {
    CloseConnection();
    dayList_.clear();
    if (state_ == ViewState::Normal) {
        if (host_ && host_->LogEnabled()) {
            state_ = ViewState::Paused;
            host_->SetLogEnabled(false);
        } else {
            state_ = ViewState::Off;
        }
    }
    clearEnabled_ = false;
    bool ok = OpenLogDatabase(path);
    Balloon(L"提示",
            ok ? L"加载成功,关闭本对话框后,数据库恢复为当前使用."
               : L"加载失败,关闭本对话框后,数据库恢复为当前使用.",
            false);
    return ok;
}

void RunLogDatabase::ReturnToLive() {
    if (state_ != ViewState::Normal) {
        if (state_ == ViewState::Paused && host_) host_->SetLogEnabled(true);
        dayList_.clear();
        if (!OpenLogDatabase()) {
            if (openBusy_)
                NoteHeld();
            else
                TurnLoggingOff();
        }
    }
    if (gridTable_ != current_) gridTable_ = current_;
    clearEnabled_ = true;
    state_ = ViewState::Normal;
}

LogTable RunLogDatabase::ReadTable(const std::wstring& name) {
    LogTable t;
    if (name.empty() || !conn_.IsOpen()) return t;
    const std::wstring table = db::QuoteIdentifier(name);
    bool withIds = true;
    db::Statement st;
    try {
        st = conn_.Prepare(L"SELECT rowid, * FROM " + table);
    } catch (const db::Error&) {
        withIds = false;  // a table without row ids: shown, not edited
        st = conn_.Prepare(L"SELECT * FROM " + table);
    }
    const int first = withIds ? 1 : 0;
    bool named = false;
    while (st.Step()) {
        if (!named) {
            for (int i = first; i < st.ColumnCount(); ++i) t.columns.push_back(st.ColumnName(i));
            named = true;
        }
        if (withIds) t.rowIds.push_back(st.Int64(0));
        std::vector<std::wstring> row;
        for (int i = first; i < st.ColumnCount(); ++i) row.push_back(st.Text(i));
        t.cells.push_back(std::move(row));
    }
    if (!named) {
        db::Statement cols = conn_.Prepare(L"SELECT name FROM pragma_table_info(?1)");
        cols.Bind(1, name);
        while (cols.Step()) t.columns.push_back(cols.Text(0));
    }
    return t;
}

void RunLogDatabase::UpdateCell(const std::wstring& table, long long rowId, const std::wstring& column,
                                const std::wstring& value) {
    conn_.Execute(L"UPDATE " + db::QuoteIdentifier(table) + L" SET " + db::QuoteIdentifier(column) +
                      L" = ?1 WHERE rowid = ?2",
                  {value, rowId});
}

void RunLogDatabase::DeleteRow(const std::wstring& table, long long rowId) {
    conn_.Execute(L"DELETE FROM " + db::QuoteIdentifier(table) + L" WHERE rowid = ?1", {rowId});
}

}  // namespace vr
