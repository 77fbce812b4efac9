#pragma once
// The run log VrLog.db: one SQLite table per local calendar day, written by
// WriteRunLog and viewed, dropped, cleared, backed up and swapped for an
// older file by the tools window's log panel. No windows here: the log box,
// the balloons and the clock come in through RunLogHost and the options, so
// that every rule runs against a real database file in tests.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/db.h"
#include "launcher/store/item_store.h"

namespace vr {

// "年月日" + YYYY_MM_DD of the given local date.
std::wstring DayTableName(const SYSTEMTIME& t);
// True for names the viewer lists as days.
bool IsDayTableName(std::wstring_view name);
// The Date column: the user's short date, a blank, the long time.
std::wstring LogDateText(const SYSTEMTIME& t);
// "YYYYMMDD.db", the back-up file of a day.
std::wstring BackupFileName(const SYSTEMTIME& t);

// What the log needs of its surroundings: the settings dialog's log box
// (ticked through the box itself, so that the setting is stored) and the
// tray icon's balloons.
class RunLogHost {
public:
    virtual ~RunLogHost() = default;
    virtual bool LogEnabled() const = 0;
    virtual void SetLogEnabled(bool on) = 0;
    virtual void SetLogBoxEnabled(bool enabled) = 0;
    virtual void ShowBalloon(const std::wstring& title, const std::wstring& text, bool warning) = 0;
};

// The rows of one table as the grid shows them.
struct LogTable {
    std::vector<std::wstring> columns;
    std::vector<long long> rowIds;  // empty when the table has no row ids
    std::vector<std::vector<std::wstring>> cells;
};

class RunLogDatabase {
public:
    struct Options {
        std::wstring liveFile;      // default: "VrLog.db" in the current directory
        std::wstring backupFolder;  // default: the program's folder + "DB\"
        std::function<SYSTEMTIME()> clock;                       // default: GetLocalTime
        std::function<bool(const std::wstring&)> recycleFile;    // default: DeleteToRecycleBin
        std::shared_ptr<db::Engine> engine;                      // default: sqlite3.dll
    };
    enum class ViewState { Normal, Off, Paused };

    static constexpr int kTableLimit = 51;
    static constexpr wchar_t kInitError[] = L"日志无法写入,数据库初始化错误.";
    // Said once when a damaged live file was moved aside; the target follows.
    static constexpr wchar_t kDamagedMoved[] = L"日志数据库已损坏,已移到: ";
    // Said once when another program holds the live file: rows wait in
    // memory (up to kMaxWaiting) and are written at a later entry.
    static constexpr wchar_t kBusyNote[] = L"日志数据库正被其他程序占用,日志稍后写入.";
    static constexpr int kBusyTimeoutMs = 50;
    static constexpr size_t kMaxWaiting = 1000;

    explicit RunLogDatabase(Options options = {}, RunLogHost* host = nullptr);
    ~RunLogDatabase();
    void SetHost(RunLogHost* host) { host_ = host; }

    // Opens the file at path when it exists, else the live file; applies the
    // table limit to the live file and creates today's table when missing.
    // False when the file's table names cannot be read.
    bool OpenLogDatabase(const std::wstring& path = L"");
    // The main window's first opening of the live file. A file another
    // program holds is no failure: Held, said once (kBusyNote); logging
    // stays on and the rows of the run wait. Failed is for the caller to say.
    enum class Opening { Open, Held, Failed };
    Opening OpenAtStart();
    // The live file opened at its first use instead of now: `open` runs
    // once, before the first row is written or OpenIfDue is called (a log
    // never written in a run loads no database engine).
    void OpenAtFirstUse(std::function<void()> open) { openDue_ = std::move(open); }
    void OpenIfDue();
    // Writes the rows that wait (another program held the file); true when
    // none wait any more.
    bool WriteWaitingRows();
    // Called each time the file is found held (the owner tries again later
    // through WriteWaitingRows).
    std::function<void()> OnHeld;
    // The end of the program: one more try for the rows that wait, silent.
    void LastTry();
    // One row in today's table. Never throws, never waits long: while
    // another program holds the file the row waits in memory (said once);
    // a failure to reopen or to write turns logging off with the warning
    // balloon. Writes nothing while the log box is unticked or an older
    // file is viewed.
    void WriteRunLog(const std::wstring& category, const std::wstring& message);

    // Back-up of the live file into the back-up folder; silent without it.
    void Backup();
    // Drops one listed day; false when it is not listed or cannot be dropped.
    bool DropDay(const std::wstring& name);
    // Moves the live file to the Recycle Bin (after a back-up when asked)
    // and starts a fresh one.
    void Clear(bool backupFirst);
    // Opens another file for viewing; logging pauses until ReturnToLive.
    bool LoadForViewing(const std::wstring& path);
    // The tools window's closing steps: back to the live file and today.
    void ReturnToLive();

    // The grid.
    const std::wstring& GridTable() const { return gridTable_; }
    void ViewDay(const std::wstring& name) { gridTable_ = name; }
    LogTable ReadTable(const std::wstring& name);
    void UpdateCell(const std::wstring& table, long long rowId, const std::wstring& column,
                    const std::wstring& value);
    void DeleteRow(const std::wstring& table, long long rowId);

    // State.
    const std::vector<std::wstring>& DayList() const { return dayList_; }
    // Rows held back while another program holds the live file.
    size_t WaitingRows() const { return waiting_.size(); }
    const std::wstring& CurrentDayTable() const { return current_; }
    ViewState State() const { return state_; }
    bool ClearEnabled() const { return clearEnabled_; }
    bool IsOpen() const { return conn_.IsOpen(); }
    std::wstring OpenFile() const { return conn_.FileName(); }
    const std::wstring& LiveFile() const { return opt_.liveFile; }
    const std::wstring& BackupFolder() const { return opt_.backupFolder; }
    bool IsLiveFile(const std::wstring& path) const;
    db::Connection& Connection() { return conn_; }

private:
    SYSTEMTIME Now() const;
    void CloseConnection();
    void UseWriteAheadLog();
    // Opens the live file; a damaged one (not a database, or failing the
    // engine's quick check) is moved into the back-up folder and a fresh
    // file started. Throws db::Error when no usable file can be had.
    std::vector<std::wstring> OpenLiveChecked();
    bool LiveFileHealthy();
    bool MoveDamagedAside();
    struct Row {
        std::wstring table, date, memo;
    };
    void Insert(const Row& row);
    // Today's table made by another program without the writer's columns
    // goes aside under another day name (the viewer still lists it).
    void MoveMisfitDayAside(std::vector<std::wstring>& tables);
    // Writes the waiting rows, opening the live file first when it is not
    // open or the day changed; false while held or once logging is off.
    bool Flush();
    bool Reopen();
    bool Held();
    void NoteHeld();
    void Broken();
    // Writes the waiting rows in order; throws on the first that fails.
    void WriteWaiting();
    void Wait(Row row);
    // After the day list ran empty: the live file again, the box as before.
    void ReopenAfterEmpty(bool wanted);
    void TurnLoggingOff();
    void Balloon(const std::wstring& title, const std::wstring& text, bool warning);

    Options opt_;
    RunLogHost* host_;
    db::Connection conn_;
    db::Statement insert_;
    std::wstring insertTable_;
    bool tableMissing_ = false;  // today's table could not be made yet
    std::vector<Row> waiting_;
    bool busyNoted_ = false;
    bool openBusy_ = false;  // the last failed opening met a lock
    std::wstring current_, gridTable_;
    std::vector<std::wstring> dayList_;
    ViewState state_ = ViewState::Normal;
    bool clearEnabled_ = true;
    std::function<void()> openDue_;
};

// The item store's view of the log: the log box and the writer.
class RunLogForStore : public RunLog {
public:
    explicit RunLogForStore(RunLogDatabase& log, RunLogHost& host) : log_(log), host_(host) {}
    bool LogEnabled() const override { return host_.LogEnabled(); }
    void WriteRunLog(std::wstring_view category, std::wstring_view text) override {
        log_.WriteRunLog(std::wstring(category), std::wstring(text));
    }

private:
    RunLogDatabase& log_;
    RunLogHost& host_;
};

}  // namespace vr
