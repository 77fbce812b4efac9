/*
 * Runs RunLogDatabase against real SQLite files, in a fresh temporary folder for each test. The
 * fixture builds the log lazily with a fixed clock, a recycle callback that moves files into a
 * trash folder, and a FakeHost that records the log box state and every balloon. The helpers open
 * their own db::Connection to create tables, list table names and read Memo columns, so each check
 * looks at the file on disk and not at the log's own state. The cases cover day and back-up names,
 * the midnight change of table, the table limit, back-ups, viewing an older file, dropping and
 * clearing days, damaged, held and hostile live files, and grid edits.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>

#include "damaged_files.h"
#include "launcher/runlog/run_log.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"

using namespace vr;

namespace {

// Builds a local time whose other fields (milliseconds, day of week) stay zero. The default time
// is noon, so only the date matters unless a test passes the time.
SYSTEMTIME At(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
    SYSTEMTIME t{};
    t.wYear = WORD(y);
    t.wMonth = WORD(mo);
    t.wDay = WORD(d);
    t.wHour = WORD(h);
    t.wMinute = WORD(mi);
    t.wSecond = WORD(s);
    return t;
}

// enabled plays the tick of the log box and boxEnabled whether the box can be clicked. Both start
// true, so a fresh log writes. Balloons are kept in order, so tests can count them and read the
// first or the last.
struct FakeHost : RunLogHost {
    bool enabled = true, boxEnabled = true;
    struct Note {
        std::wstring title, text;
        bool warning;
    };
    std::vector<Note> balloons;
    bool LogEnabled() const override { return enabled; }
    void SetLogEnabled(bool on) override { enabled = on; }
    void SetLogBoxEnabled(bool e) override { boxEnabled = e; }
    void ShowBalloon(const std::wstring& title, const std::wstring& text, bool warning) override {
        balloons.push_back({title, text, warning});
    }
};

class RunLogTest : public ::testing::Test {
protected:
    // The assert rejects a folder that came back as a bare backslash, because TearDown removes the
    // whole tree under dir_.
    void SetUp() override {
        dir_ = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vt-runlog-"));
        ASSERT_NE(dir_, L"\\");
        live_ = dir_ + L"VrLog.db";
        // The back-up folder is not made here. Tests that need it create it, so its absence drives
        // the silent paths of Backup and the table limit.
        backups_ = dir_ + L"DB\\";
        trash_ = dir_ + L"trash\\";
        // Made up front because the recycle callback moves files into it without creating it.
        ASSERT_TRUE(rt::ForceDirectories(trash_));
    }
    void TearDown() override {
        // The log goes first so its connection is closed before the folder is removed; files still
        // held open could not be deleted.
        log_.reset();
        rt::RemoveTree(dir_);
    }

    // Created at the first call, so a test can set now_, host_ or the files before it. After
    // log_.reset() the next call builds a fresh log with the same options.
    RunLogDatabase& Log() {
        if (!log_) {
            RunLogDatabase::Options o;
            o.liveFile = live_;
            o.backupFolder = backups_;
            // Reads now_ at each call, so changing now_ between two entries moves the log onto
            // another day, as in the midnight test.
            o.clock = [this] { return now_; };
            // The shell's Recycle Bin stand-in: a folder we can look into.
            o.recycleFile = [this](const std::wstring& p) {
                recycled_.push_back(p);
                std::wstring to = trash_ + std::to_wstring(++moves_) + L"-" + rt::ExtractFileName(p);
                return MoveFileW(p.c_str(), to.c_str()) != 0;
            };
            log_ = std::make_unique<RunLogDatabase>(std::move(o), &host_);
        }
        return *log_;
    }

    // Creates tables with the same three columns as the writer's day tables. Names go through
    // QuoteIdentifier, so names full of quotes or SQL become real tables as written.
    static void MakeTables(const std::wstring& file, const std::vector<std::wstring>& names) {
        db::Connection c;
        c.Open(file);
        for (auto& n : names)
            c.Execute(L"CREATE TABLE " + db::QuoteIdentifier(n) +
                      L" (Id integer PRIMARY KEY, Date varchar(20), Memo varchar(255))");
    }
    // Uses a connection of its own, independent of the one the log holds.
    static std::vector<std::wstring> Tables(const std::wstring& file) {
        db::Connection c;
        c.Open(file);
        return c.TableNames();
    }
    // A missing table gives an empty vector, so a dropped or absent day compares equal to {}.
    // ORDER BY Id returns rows in the order they were inserted.
    static std::vector<std::wstring> Memos(const std::wstring& file, const std::wstring& table) {
        db::Connection c;
        c.Open(file);
        std::vector<std::wstring> out;
        if (!c.TableExists(table)) return out;
        db::Statement st = c.Prepare(L"SELECT Memo FROM " + db::QuoteIdentifier(table) + L" ORDER BY Id");
        while (st.Step()) out.push_back(st.Text(0));
        return out;
    }
    // Day names in 2020, far from today's 2026 table. i / 28 picks the month and i % 28 the day,
    // so each month has 28 days. For example, i = 30 gives 2020_02_03, and 58 names run into
    // March.
    static std::vector<std::wstring> OtherDays(int count) {
        std::vector<std::wstring> names;
        for (int i = 0; i < count; ++i) names.push_back(DayTableName(At(2020, 1 + i / 28, 1 + i % 28)));
        return names;
    }

    std::wstring dir_, live_, backups_, trash_;
    // 14 December 2026, 09:30. Today's table is therefore the one ending 2026_12_14, and its
    // back-up is 20261214.db.
    SYSTEMTIME now_ = At(2026, 12, 14, 9, 30, 0);
    FakeHost host_;
    std::vector<std::wstring> recycled_;
    int moves_ = 0;
    std::unique_ptr<RunLogDatabase> log_;
};

}  // namespace

TEST(RunLogNames, DayTableAndBackupNamesArePadded) {
    // Month and day are zero-padded to two digits, so 3 becomes 03 and 1 becomes 01.
    EXPECT_EQ(DayTableName(At(2011, 11, 3)), L"年月日2011_11_03");
    EXPECT_EQ(DayTableName(At(2026, 1, 30)), L"年月日2026_01_30");
    EXPECT_EQ(BackupFileName(At(2011, 11, 3)), L"20111103.db");
    // The day marker may sit anywhere in the name. A name lacking one of its three characters is
    // no day.
    EXPECT_TRUE(IsDayTableName(L"x年月日y"));
    EXPECT_FALSE(IsDayTableName(L"年月2011_11_03"));
}

TEST_F(RunLogTest, FirstEntryOpensTheLiveFileAndStoresQuotesUnchanged) {
    // Quotes, a semicolon and an SQL comment in the message. They come back byte for byte only if
    // the insert binds the text as a value.
    const std::wstring msg = L"C:\\a 'b' \"c\"; DROP TABLE x;-- ";
    Log().WriteRunLog(L";执行启动项目", msg);
    EXPECT_TRUE(rt::FileExists(live_));
    EXPECT_EQ(Log().CurrentDayTable(), L"年月日2026_12_14");
    EXPECT_EQ(Log().DayList(), std::vector<std::wstring>{L"年月日2026_12_14"});
    // The Memo column holds the category, an arrow and the message, joined with blanks.
    EXPECT_EQ(Memos(live_, L"年月日2026_12_14"), std::vector<std::wstring>{L";执行启动项目 → " + msg});
    LogTable t = Log().ReadTable(L"年月日2026_12_14");
    ASSERT_EQ(t.cells.size(), 1u);
    // Column 0 is Id, so cell 1 is the Date text built from the clock at the moment of writing.
    EXPECT_EQ(t.cells[0][1], LogDateText(now_));
    EXPECT_EQ(t.columns, (std::vector<std::wstring>{L"Id", L"Date", L"Memo"}));
}

TEST_F(RunLogTest, FirstEntryAfterMidnightGoesIntoTheNewDaysTable) {
    // One second before midnight. The row goes into the 14th's table.
    now_ = At(2026, 12, 14, 23, 59, 59);
    ASSERT_TRUE(Log().OpenLogDatabase());
    Log().WriteRunLog(L";a", L"before");
    // One second after midnight. The next entry makes the 15th's table, adds it to the day list
    // and moves the grid to it. The row after that goes there too.
    now_ = At(2026, 12, 15, 0, 0, 1);
    Log().WriteRunLog(L";a", L"after");
    Log().WriteRunLog(L";a", L"later");
    EXPECT_EQ(Memos(live_, L"年月日2026_12_14"), std::vector<std::wstring>{L";a → before"});
    EXPECT_EQ(Memos(live_, L"年月日2026_12_15"), (std::vector<std::wstring>{L";a → after", L";a → later"}));
    EXPECT_EQ(Log().DayList(), (std::vector<std::wstring>{L"年月日2026_12_14", L"年月日2026_12_15"}));
    EXPECT_EQ(Log().CurrentDayTable(), L"年月日2026_12_15");
    EXPECT_EQ(Log().GridTable(), L"年月日2026_12_15");
}

TEST_F(RunLogTest, NothingIsWrittenWhileTheLogBoxIsUnticked) {
    host_.enabled = false;
    Log().WriteRunLog(L";a", L"x");
    // Not even the file is made, so the live file is opened only when a row is actually written.
    EXPECT_FALSE(rt::FileExists(live_));
}

// Fifty-one old days plus today's table make 52 tables, and the file is kept. Fifty-two old days
// exceed the limit, so the file is recycled and a fresh one holding only today's table takes its
// place. Its old tables survive as 20261214.db, with one balloon, only when the back-up folder
// exists.
TEST_F(RunLogTest, TableLimitReplacesTheLiveFileOnlyAboveFiftyOneTables) {
    struct Case {
        int tables;
        bool withBackupFolder;
        bool replaced;
    };
    for (Case c : {Case{51, true, false}, Case{52, true, true}, Case{52, false, true}}) {
        SCOPED_TRACE(c.tables);
        // Each case starts from no log, no live file and no back-up folder, since the loop shares
        // one fixture.
        log_.reset();
        recycled_.clear();
        host_.balloons.clear();
        DeleteFileW(live_.c_str());
        rt::RemoveTree(backups_);
        if (c.withBackupFolder) {
            ASSERT_TRUE(rt::ForceDirectories(backups_));
        }
        MakeTables(live_, OtherDays(c.tables));

        ASSERT_TRUE(Log().OpenLogDatabase());
        auto tables = Tables(live_);
        if (c.replaced) {
            EXPECT_EQ(tables, std::vector<std::wstring>{L"年月日2026_12_14"});
            EXPECT_EQ(recycled_, std::vector<std::wstring>{live_});
            EXPECT_EQ(Log().DayList(), std::vector<std::wstring>{L"年月日2026_12_14"});
            std::wstring backup = backups_ + L"20261214.db";
            EXPECT_EQ(rt::FileExists(backup), c.withBackupFolder);
            if (c.withBackupFolder) {
                EXPECT_EQ(Tables(backup).size(), size_t(c.tables));
            }
            EXPECT_EQ(host_.balloons.size(), c.withBackupFolder ? 1u : 0u);
        } else {
            // The old tables plus today's table, which opening adds at the end of the day list.
            EXPECT_EQ(tables.size(), size_t(c.tables + 1));
            EXPECT_TRUE(recycled_.empty());
            EXPECT_EQ(Log().DayList().size(), size_t(c.tables + 1));
            EXPECT_EQ(Log().DayList().back(), L"年月日2026_12_14");
        }
    }
}

// A back-up taken twice on the same day recycles the earlier 20261214.db before copying. The live
// file itself is never recycled here, and the new copy holds both rows.
TEST_F(RunLogTest, SecondBackupOfADayRecyclesTheFirst) {
    ASSERT_TRUE(rt::ForceDirectories(backups_));
    Log().WriteRunLog(L";a", L"one");
    Log().Backup();
    Log().WriteRunLog(L";a", L"two");
    Log().Backup();
    const std::wstring target = backups_ + L"20261214.db";
    EXPECT_EQ(recycled_, std::vector<std::wstring>{target});
    EXPECT_EQ(Memos(target, L"年月日2026_12_14"), (std::vector<std::wstring>{L";a → one", L";a → two"}));
    // One balloon per back-up. The second names the target file.
    ASSERT_EQ(host_.balloons.size(), 2u);
    EXPECT_EQ(host_.balloons[1].title, L"提示");
    EXPECT_EQ(host_.balloons[1].text, L"备份成功,目录: " + target);
}

// Without the folder, Backup neither creates it nor shows a balloon.
TEST_F(RunLogTest, BackupWithoutFolderDoesNothingAndSaysNothing) {
    Log().WriteRunLog(L";a", L"one");
    Log().Backup();
    EXPECT_FALSE(rt::DirectoryExists(backups_));
    EXPECT_TRUE(host_.balloons.empty());
}

TEST_F(RunLogTest, LoadedFileWithHostileNamesIsShownAndDroppedByExactName) {
    const std::wstring old = dir_ + L"old.db";
    // Names with embedded quotes, an SQL fragment, one equal to a real day name, and one that is
    // no day. Fifty-eight more, given an x suffix, push the file past the table limit.
    const std::vector<std::wstring> hostile = {L"年月日\"; DROP TABLE \"年月日2020_01_01", L"年月日' OR 1=1 --",
                                               L"年月日2020_01_01", L"plain"};
    std::vector<std::wstring> names = hostile;
    for (auto& n : OtherDays(58)) names.push_back(n + L"x");  // far above the limit
    MakeTables(old, names);
    Log().WriteRunLog(L";a", L"live");
    const auto liveTables = Tables(live_);

    // The loaded file is not the live file, so no limit applies and nothing is recycled. The log
    // box is unticked (Paused), Clear is disabled, and the live file's tables stay untouched.
    ASSERT_TRUE(Log().LoadForViewing(old));
    EXPECT_EQ(Log().State(), RunLogDatabase::ViewState::Paused);
    EXPECT_FALSE(host_.enabled);
    EXPECT_FALSE(Log().ClearEnabled());
    EXPECT_EQ(host_.balloons.back().text, L"加载成功,关闭本对话框后,数据库恢复为当前使用.");
    // Shown unchanged, plus the empty table of today it lacked.
    auto after = Tables(old);
    // Every table is kept as it was. Only today's empty table is added.
    EXPECT_EQ(after.size(), names.size() + 1);
    EXPECT_EQ(Log().DayList().front(), hostile[0]);
    // Every name but "plain", plus today's table.
    EXPECT_EQ(Log().DayList().size(), names.size() - 1 + 1);  // "plain" is no day
    EXPECT_EQ(Tables(live_), liveTables);

    // Dropped by exact name. The first hostile name contains a DROP of the 2020_01_01 table, and
    // that table must still be there afterwards.
    ASSERT_TRUE(Log().DropDay(hostile[0]));
    ASSERT_TRUE(Log().DropDay(hostile[1]));
    after = Tables(old);
    EXPECT_EQ(std::count(after.begin(), after.end(), hostile[0]), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), hostile[1]), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), L"年月日2020_01_01"), 1);
    EXPECT_EQ(after.size(), names.size() + 1 - 2);

    // The box is unticked while viewing, so this row reaches neither file.
    Log().WriteRunLog(L";a", L"while viewing");  // box is off: nowhere
    // Back on the live file the box is ticked again, the grid shows today, Clear is enabled, and
    // the next row follows the one written before loading.
    Log().ReturnToLive();
    EXPECT_TRUE(host_.enabled);
    EXPECT_EQ(Log().State(), RunLogDatabase::ViewState::Normal);
    EXPECT_TRUE(Log().IsLiveFile(Log().OpenFile()));
    EXPECT_EQ(Log().GridTable(), L"年月日2026_12_14");
    EXPECT_TRUE(Log().ClearEnabled());
    Log().WriteRunLog(L";a", L"back");
    EXPECT_EQ(Memos(live_, L"年月日2026_12_14"), (std::vector<std::wstring>{L";a → live", L";a → back"}));
    EXPECT_TRUE(Memos(old, L"年月日2026_12_14").empty());
}

TEST_F(RunLogTest, LoadingWithLoggingOffStaysOffAfterClosing) {
    // With logging already off when a file is loaded, the state is Off, not Paused, and
    // ReturnToLive leaves the box unticked.
    host_.enabled = false;
    MakeTables(dir_ + L"old.db", OtherDays(2));
    ASSERT_TRUE(Log().LoadForViewing(dir_ + L"old.db"));
    EXPECT_EQ(Log().State(), RunLogDatabase::ViewState::Off);
    Log().ReturnToLive();
    EXPECT_FALSE(host_.enabled);
    EXPECT_TRUE(Log().IsLiveFile(Log().OpenFile()));
}

TEST_F(RunLogTest, LoadingSomethingThatIsNoDatabaseFails) {
    const std::wstring junk = dir_ + L"junk.db";
    // 4096 bytes of one letter, with no database header.
    ASSERT_TRUE(rt::WriteFileAtomic(junk, std::string(4096, 'x')));
    // The failure balloon still promises the return to the live file, and ReturnToLive ticks the
    // box again.
    EXPECT_FALSE(Log().LoadForViewing(junk));
    EXPECT_EQ(host_.balloons.back().text, L"加载失败,关闭本对话框后,数据库恢复为当前使用.");
    Log().ReturnToLive();
    EXPECT_TRUE(host_.enabled);
}

TEST_F(RunLogTest, LoadingTheLiveFileByAnotherSpellingCountsAsLive) {
    MakeTables(live_, OtherDays(52));
    ASSERT_TRUE(rt::ForceDirectories(dir_ + L"sub"));
    // The same file reached through a subfolder and "..", with other letter case. IsLiveFile
    // counts it as the live file, while another name in the same folder does not.
    std::wstring spelled = dir_ + L"sub\\..\\vrlog.DB";
    EXPECT_TRUE(Log().IsLiveFile(spelled));
    EXPECT_FALSE(Log().IsLiveFile(dir_ + L"other.db"));
    // Loaded as the live file, so its 52 old tables exceed the limit and the file is recycled and
    // replaced.
    ASSERT_TRUE(Log().LoadForViewing(spelled));
    // The live file's limit applies: it was replaced by a fresh one.
    EXPECT_EQ(Tables(live_), std::vector<std::wstring>{L"年月日2026_12_14"});
    EXPECT_EQ(recycled_.size(), 1u);
}

TEST_F(RunLogTest, DroppingTodayWhileOtherDaysRemainRecreatesItAtTheNextEntry) {
    MakeTables(live_, OtherDays(2));
    Log().WriteRunLog(L";a", L"one");
    // Only today goes; the two older days stay listed. The next entry makes today's table again,
    // with no balloon and the box still ticked.
    ASSERT_TRUE(Log().DropDay(L"年月日2026_12_14"));
    EXPECT_EQ(Log().DayList().size(), 2u);
    Log().WriteRunLog(L";a", L"two");
    EXPECT_EQ(Memos(live_, L"年月日2026_12_14"), std::vector<std::wstring>{L";a → two"});
    EXPECT_TRUE(host_.enabled);
    EXPECT_TRUE(host_.balloons.empty());
}

TEST_F(RunLogTest, DroppingAnUnlistedDayDoesNothing) {
    MakeTables(live_, {L"notaday"});
    ASSERT_TRUE(Log().OpenLogDatabase());
    // An empty name and a table that is no day are both refused. The file keeps that table and
    // today's.
    EXPECT_FALSE(Log().DropDay(L""));
    EXPECT_FALSE(Log().DropDay(L"notaday"));
    EXPECT_EQ(Tables(live_).size(), 2u);
}

TEST_F(RunLogTest, FailedReopenInsideTheWriterTurnsLoggingOffWithoutRaising) {
    // A folder in the file's place means no database can be opened there. WriteRunLog must catch
    // this: it unticks and disables the box and shows a single warning balloon with kInitError.
    ASSERT_TRUE(rt::ForceDirectories(live_));  // a folder in the file's place: no file can be had
    EXPECT_NO_THROW(Log().WriteRunLog(L";执行启动项目", L"C:\\a.exe "));
    EXPECT_FALSE(host_.enabled);
    EXPECT_FALSE(host_.boxEnabled);
    ASSERT_EQ(host_.balloons.size(), 1u);
    EXPECT_EQ(host_.balloons[0].title, L"警告");
    EXPECT_EQ(host_.balloons[0].text, L"日志无法写入,数据库初始化错误.");
    EXPECT_TRUE(host_.balloons[0].warning);
}

// A damaged live file is not written into: it is moved into DB\ as it is
// (created when missing), a fresh file takes its place, and the user is told
// once.
TEST_F(RunLogTest, ADamagedLiveFileIsMovedAsideAndAFreshOneStarted) {
    // The first case keeps a readable header and table list over broken pages, with the back-up
    // folder present. The second is no database at all, and the folder must be made for the move.
    struct Case {
        const char* what;
        bool backupFolderExists;
    };
    for (const Case& c : {Case{"junk pages behind a valid header", true}, Case{"no database at all", false}}) {
        SCOPED_TRACE(c.what);
        log_.reset();
        host_ = FakeHost{};
        rt::RemoveTree(backups_);
        DeleteFileW(live_.c_str());
        if (c.backupFolderExists) ASSERT_TRUE(rt::ForceDirectories(backups_));
        std::string damaged;
        if (std::string_view(c.what).rfind("junk", 0) == 0) {
            {
                db::Connection conn;
                conn.Open(live_);
                conn.Execute(L"CREATE TABLE " + db::QuoteIdentifier(DayTableName(At(2026, 12, 13))) +
                             L" (Id integer PRIMARY KEY, Date varchar(20), Memo varchar(255))");
                conn.Execute(L"BEGIN");
                for (int i = 0; i < 300; ++i)
                    conn.Execute(L"INSERT INTO " + db::QuoteIdentifier(DayTableName(At(2026, 12, 13))) +
                                     L" (Date, Memo) VALUES (?1, ?2)",
                                 {std::wstring(L"d"), std::wstring(80, L'm') + std::to_wstring(i)});
                conn.Execute(L"COMMIT");
            }
            ASSERT_TRUE(rt::ReadFileBytes(live_, damaged));
            ASSERT_GT(damaged.size(), 4 * 4096u);
            // Page one (the header and the table list) stays; the rest is junk.
            for (size_t i = 4096; i < damaged.size(); ++i) damaged[i] = static_cast<char>(0x5A ^ (i * 7));
        } else {
            damaged = std::string(5000, 'x');
        }
        ASSERT_TRUE(rt::WriteFileAtomic(live_, damaged));

        // Opening succeeds even so. The damaged file is moved aside and a fresh one is started in
        // its place.
        ASSERT_TRUE(Log().OpenLogDatabase());
        Log().WriteRunLog(L";a", L"new");
        EXPECT_TRUE(host_.enabled);
        EXPECT_TRUE(host_.boxEnabled);
        // The fresh file holds today's table with the new row only, and is sound.
        EXPECT_EQ(Tables(live_), std::vector<std::wstring>{L"年月日2026_12_14"});
        EXPECT_EQ(Memos(live_, L"年月日2026_12_14"), std::vector<std::wstring>{L";a → new"});
        // The damaged file, byte for byte, under DB\.
        std::vector<std::wstring> moved;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((backups_ + L"*.db").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do moved.push_back(fd.cFileName);
            while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        ASSERT_EQ(moved.size(), 1u);
        std::string kept;
        ASSERT_TRUE(rt::ReadFileBytes(backups_ + moved[0], kept));
        EXPECT_TRUE(kept == damaged);
        // Said once, naming where it went.
        ASSERT_EQ(host_.balloons.size(), 1u);
        EXPECT_TRUE(host_.balloons[0].warning);
        EXPECT_NE(host_.balloons[0].text.find(L"日志数据库已损坏"), std::wstring::npos);
        EXPECT_NE(host_.balloons[0].text.find(backups_ + moved[0]), std::wstring::npos);
        // A later entry and a second opening do not repeat the balloon.
        Log().WriteRunLog(L";a", L"more");
        ASSERT_TRUE(Log().OpenLogDatabase());
        EXPECT_EQ(host_.balloons.size(), 1u);
    }
}

// Another program holding the live file: a write transaction of another
// connection, an exclusive lock on a file not yet in WAL mode, or a program
// that opened the file without sharing (a scanner, a back-up tool). The
// writer neither waits for it nor turns logging off; the rows wait in
// memory, in order, and are written once the file is free. Said once.
TEST_F(RunLogTest, AFileHeldByAnotherProgramKeepsLoggingOnAndLosesNoRow) {
    enum class Hold { WriteTransaction, ExclusiveLock, NoSharing };
    struct Case {
        const char* what;
        Hold hold;
        // When true, the log itself made the file and today's table before the hold. Otherwise the
        // file comes from MakeTables and has never been opened by the log.
        bool todayFirst;  // today's table exists before the file is held
    };
    const Case cases[] = {
        {"a write transaction after today's table was made", Hold::WriteTransaction, true},
        {"a write transaction before the first opening", Hold::WriteTransaction, false},
        {"an exclusive lock before the first opening", Hold::ExclusiveLock, false},
        {"opened without sharing before the first opening", Hold::NoSharing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_.reset();
        host_ = FakeHost{};
        // Side files left by an earlier case are removed too, so each case starts with a bare
        // file.
        for (const wchar_t* ext : {L"", L"-wal", L"-shm", L"-journal"}) DeleteFileW((live_ + ext).c_str());
        std::vector<std::wstring> expected;
        if (c.todayFirst) {
            Log().WriteRunLog(L";a", L"before");
            expected.push_back(L";a → before");
        } else {
            MakeTables(live_, OtherDays(1));  // a file of an earlier run, not in WAL mode
        }
        db::Connection other;
        std::unique_ptr<corpus::Holder> holder;
        if (c.hold == Hold::NoSharing) {
            holder = std::make_unique<corpus::Holder>(live_);
            ASSERT_TRUE(holder->Holds());
            ASSERT_FALSE(corpus::OpensForReading(live_));
        } else {
            other.Open(live_);
            // BEGIN IMMEDIATE takes SQLite's write lock and BEGIN EXCLUSIVE its exclusive lock.
            // The CREATE TABLE gives the transaction a pending change, so the lock is held until
            // the ROLLBACK.
            other.Execute(c.hold == Hold::ExclusiveLock ? L"BEGIN EXCLUSIVE" : L"BEGIN IMMEDIATE");
            other.Execute(L"CREATE TABLE held (x)");
        }

        Log().WriteRunLog(L";a", L"1");
        Log().WriteRunLog(L";a", L"2");
        EXPECT_TRUE(host_.enabled);
        EXPECT_TRUE(host_.boxEnabled);
        // Two entries, two waiting rows, but only one kBusyNote balloon.
        EXPECT_EQ(Log().WaitingRows(), 2u);
        ASSERT_EQ(host_.balloons.size(), 1u);
        EXPECT_EQ(host_.balloons[0].text, RunLogDatabase::kBusyNote);
        EXPECT_TRUE(host_.balloons[0].warning);

        if (holder) holder->Release();
        if (other.IsOpen()) {
            other.Execute(L"ROLLBACK");
            other.Close();
        }
        // Free again: the waiting rows go in without another entry.
        EXPECT_TRUE(Log().WriteWaitingRows());
        EXPECT_EQ(Log().WaitingRows(), 0u);
        Log().WriteRunLog(L";a", L"3");
        for (const wchar_t* m : {L";a → 1", L";a → 2", L";a → 3"}) expected.push_back(m);
        EXPECT_EQ(Memos(live_, L"年月日2026_12_14"), expected);
        EXPECT_EQ(Log().WaitingRows(), 0u);
        EXPECT_EQ(host_.balloons.size(), 1u);
        EXPECT_TRUE(host_.enabled);
    }
}

// The opening at start tells a held file from one that cannot be had: the
// first keeps logging on (rows wait), the second turns it off for the run.
TEST_F(RunLogTest, TheOpeningAtStartTellsAHeldFileFromABrokenOne) {
    {
        // An exclusive lock on a file that is not in WAL mode. OpenAtStart answers Held, keeps the
        // box ticked and shows kBusyNote once.
        MakeTables(live_, OtherDays(1));
        db::Connection other;
        other.Open(live_);
        other.Execute(L"BEGIN EXCLUSIVE");
        other.Execute(L"CREATE TABLE held (x)");
        EXPECT_EQ(Log().OpenAtStart(), RunLogDatabase::Opening::Held);
        EXPECT_TRUE(host_.enabled);
        ASSERT_EQ(host_.balloons.size(), 1u);
        EXPECT_EQ(host_.balloons[0].text, RunLogDatabase::kBusyNote);
        other.Execute(L"ROLLBACK");
    }
    // After the ROLLBACK, the next entry writes normally, and a second OpenAtStart answers Open.
    Log().WriteRunLog(L";a", L"x");
    EXPECT_EQ(Memos(live_, L"年月日2026_12_14"), std::vector<std::wstring>{L";a → x"});
    EXPECT_EQ(Log().OpenAtStart(), RunLogDatabase::Opening::Open);

    log_.reset();
    host_ = FakeHost{};
    for (const wchar_t* ext : {L"", L"-wal", L"-shm"}) DeleteFileW((live_ + ext).c_str());
    // A folder in the file's place yields Failed, with no balloon, because the caller is the one
    // to show it.
    ASSERT_TRUE(rt::ForceDirectories(live_));  // a folder in the file's place
    EXPECT_EQ(Log().OpenAtStart(), RunLogDatabase::Opening::Failed);
    EXPECT_TRUE(host_.balloons.empty());  // the caller says it
}

// What another program or an accident may leave as VrLog.db, besides a
// damaged file or one that is no database at all
// (ADamagedLiveFileIsMovedAsideAndAFreshOneStarted) and a file another
// program holds (AFileHeldByAnotherProgramKeepsLoggingOnAndLosesNoRow). The launcher
// never raises, never hangs, never writes over rows it did not make, and
// either logs on (into a fitting table) or turns logging off with the
// warning. The rows already in the file stay readable.
TEST_F(RunLogTest, HostileLiveFilesAreSurvived) {
    const std::wstring today = L"年月日2026_12_14";
    // WhenWritable: logs where the system lets the file be written despite
    // its read-only mark (Wine run by the file's owner), else off.
    enum class Outcome { Logs, Off, WhenWritable };
    struct Case {
        const char* what;
        std::function<void(const std::wstring& file)> make;
        Outcome outcome;
        // a table of the file whose rows must stay as they were, with them
        std::wstring keptTable;
        std::vector<std::wstring> keptRows;
    };
    // Returns a maker that runs one CREATE and, when it is given, one INSERT on the file.
    auto withTable = [](std::wstring create, std::wstring insert) {
        return [create, insert](const std::wstring& file) {
            db::Connection c;
            c.Open(file);
            c.Execute(create);
            if (!insert.empty()) c.Execute(insert);
        };
    };
    // The first two tables do not fit the writer's insert (Date and Memo are missing, or a NOT
    // NULL column lacks a value), so they must be kept aside under the suffixed name. The third,
    // with reordered columns and an extra nullable one, fits and takes the new row in place.
    const Case cases[] = {
        {"today's table without the Date and Memo columns",
         withTable(L"CREATE TABLE \"年月日2026_12_14\" (Id integer PRIMARY KEY, Text varchar(9))",
                   L"INSERT INTO \"年月日2026_12_14\" (Text) VALUES ('old')"),
         Outcome::Logs, L"年月日2026_12_14_旧", {L"old"}},
        {"today's table with a column that must be given",
         withTable(L"CREATE TABLE \"年月日2026_12_14\" (Id integer PRIMARY KEY, Date varchar(20), Memo "
                   L"varchar(255), Who text NOT NULL)",
                   L"INSERT INTO \"年月日2026_12_14\" (Date, Memo, Who) VALUES ('d', 'old', 'me')"),
         Outcome::Logs, L"年月日2026_12_14_旧", {L"old"}},
        {"today's table with its columns in another order and one more",
         withTable(L"CREATE TABLE \"年月日2026_12_14\" (Memo varchar(255), Extra text, Date varchar(20), Id "
                   L"integer PRIMARY KEY)",
                   L"INSERT INTO \"年月日2026_12_14\" (Memo) VALUES ('old')"),
         Outcome::Logs, L"年月日2026_12_14", {L"old"}},
        {"a read-only file",
         [&](const std::wstring& file) {
             MakeTables(file, OtherDays(1));
             SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
         },
         Outcome::WhenWritable, L"", {}},
        {"an empty file", [](const std::wstring& file) { rt::WriteFileAtomic(file, ""); }, Outcome::Logs, L"", {}},
        {"a folder in the file's place", [](const std::wstring& file) { rt::ForceDirectories(file); }, Outcome::Off,
         L"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_.reset();
        host_ = FakeHost{};
        // Clears the read-only mark of the previous case so the file can be removed.
        SetFileAttributesW(live_.c_str(), FILE_ATTRIBUTE_NORMAL);
        rt::RemoveTree(live_);
        for (const wchar_t* ext : {L"", L"-wal", L"-shm", L"-journal"}) DeleteFileW((live_ + ext).c_str());
        c.make(live_);
        Outcome outcome = c.outcome;
        if (outcome == Outcome::WhenWritable) {
            HANDLE h = CreateFileW(live_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
            outcome = h != INVALID_HANDLE_VALUE ? Outcome::Logs : Outcome::Off;
            if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        }

        bool opened = true;
        // opened starts true, so a failed opening must both return false and not throw.
        EXPECT_NO_THROW(opened = Log().OpenLogDatabase());
        EXPECT_NO_THROW(Log().WriteRunLog(L";a", L"new"));
        if (outcome == Outcome::Logs) {
            EXPECT_TRUE(opened);
            EXPECT_TRUE(host_.enabled);
            EXPECT_TRUE(host_.balloons.empty());
            std::vector<std::wstring> memos = Memos(live_, today);
            ASSERT_FALSE(memos.empty());
            EXPECT_EQ(memos.back(), L";a → new");
            EXPECT_EQ(Log().WaitingRows(), 0u);
        } else {
            EXPECT_FALSE(opened);
            EXPECT_FALSE(host_.enabled);
            ASSERT_FALSE(host_.balloons.empty());
            EXPECT_EQ(host_.balloons.back().text, RunLogDatabase::kInitError);
        }
        // Reads every Memo or Text value of the kept table, skipping empty values and the new row.
        // What remains must be exactly the rows the file held before.
        if (!c.keptTable.empty()) {
            db::Connection check;
            check.Open(live_);
            db::Statement st = check.Prepare(L"SELECT * FROM " + db::QuoteIdentifier(c.keptTable));
            std::vector<std::wstring> rows;
            while (st.Step())
                for (int i = 0; i < st.ColumnCount(); ++i)
                    if (st.ColumnName(i) == L"Memo" || st.ColumnName(i) == L"Text")
                        if (!st.Text(i).empty() && st.Text(i) != L";a → new") rows.push_back(st.Text(i));
            EXPECT_EQ(rows, c.keptRows);
            // The viewer lists the table kept aside as a day.
            EXPECT_NE(std::find(Log().DayList().begin(), Log().DayList().end(), c.keptTable), Log().DayList().end());
        }
    }
    SetFileAttributesW(live_.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(RunLogTest, EmptyingTheDayListKeepsTheUsersLogChoice) {
    // Both ways of emptying the day list are run: clearing the file and dropping its only day.
    // Each runs with the box ticked or unticked, and with the box disabled beforehand.
    for (bool clear : {false, true})
        for (bool on : {false, true}) {
            SCOPED_TRACE(std::to_wstring(clear) + L"/" + std::to_wstring(on));
            log_.reset();
            DeleteFileW(live_.c_str());
            host_ = FakeHost{};
            ASSERT_TRUE(Log().OpenLogDatabase());
            Log().WriteRunLog(L";a", L"x");
            host_.enabled = on;
            host_.boxEnabled = false;
            if (clear)
                Log().Clear(false);
            else
                ASSERT_TRUE(Log().DropDay(L"年月日2026_12_14"));
            // The tick stays as the user left it and the box can be clicked again. The live file
            // is reopened with today's table, empty, as its only day.
            EXPECT_EQ(host_.enabled, on);
            EXPECT_TRUE(host_.boxEnabled);
            // Today's table is there again, empty.
            EXPECT_EQ(Tables(live_), std::vector<std::wstring>{L"年月日2026_12_14"});
            EXPECT_TRUE(Memos(live_, L"年月日2026_12_14").empty());
            EXPECT_EQ(Log().DayList(), std::vector<std::wstring>{L"年月日2026_12_14"});
        }
}

TEST_F(RunLogTest, ClearWithBackupKeepsTheOldRowsInTheBackup) {
    ASSERT_TRUE(rt::ForceDirectories(backups_));
    Log().WriteRunLog(L";a", L"old");
    // Clear(true) copies the live file into the back-up folder first, then recycles it and starts
    // a fresh file with an empty table for today.
    Log().Clear(true);
    EXPECT_EQ(Memos(backups_ + L"20261214.db", L"年月日2026_12_14"), std::vector<std::wstring>{L";a → old"});
    EXPECT_EQ(recycled_, std::vector<std::wstring>{live_});
    EXPECT_TRUE(Memos(live_, L"年月日2026_12_14").empty());
}

TEST_F(RunLogTest, GridRowsAreEditedAndDeletedByRowId) {
    // Three rows whose ids the grid reads back. rowIds[1] is "two" and rowIds[0] is "one".
    for (auto m : {L"one", L"two", L"three"}) Log().WriteRunLog(L";a", m);
    LogTable t = Log().ReadTable(Log().GridTable());
    ASSERT_EQ(t.rowIds.size(), 3u);
    // The new value is bound, so its quote is stored as written. The row with "one" is deleted and
    // "three" stays untouched.
    Log().UpdateCell(Log().GridTable(), t.rowIds[1], L"Memo", L"edited 'x'");
    Log().DeleteRow(Log().GridTable(), t.rowIds[0]);
    EXPECT_EQ(Memos(live_, L"年月日2026_12_14"), (std::vector<std::wstring>{L"edited 'x'", L";a → three"}));
}

// ReadTable reports each table's own columns instead of the writer's three. A table with no rows
// still reports its columns.
TEST_F(RunLogTest, ATableWithFewerColumnsReadsItsOwnColumns) {
    const std::wstring old = dir_ + L"old.db";
    {
        db::Connection c;
        c.Open(old);
        c.Execute(L"CREATE TABLE \"年月日narrow\" (Memo text)");
        c.Execute(L"INSERT INTO \"年月日narrow\" (Memo) VALUES (?1)", {std::wstring(L"m")});
        c.Execute(L"CREATE TABLE \"年月日empty\" (A text)");
    }
    ASSERT_TRUE(Log().LoadForViewing(old));
    LogTable t = Log().ReadTable(L"年月日narrow");
    EXPECT_EQ(t.columns, std::vector<std::wstring>{L"Memo"});
    ASSERT_EQ(t.cells.size(), 1u);
    EXPECT_EQ(t.cells[0], std::vector<std::wstring>{L"m"});
    EXPECT_EQ(Log().ReadTable(L"年月日empty").columns, std::vector<std::wstring>{L"A"});
}
