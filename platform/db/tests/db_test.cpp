/*
 * Tests for the db wrapper, run against the real engine library. Each fixture test gets a fresh
 * temporary folder and opens its own database files in it. The tests check four things: names
 * enter SQL only through QuoteIdentifier, values travel only as bound parameters, failures arrive
 * as db::Error with the engine's code and message, and a Statement stays usable after its
 * Connection closes. The last tests cover the busy timeout, locking between two connections, and
 * loading the engine from a missing, broken or unrelated DLL.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "db/db.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"

using namespace db;

namespace {

// A name with non-ASCII characters, so every test that uses it also checks that UTF-16 names
// survive quoting, creation and the listing from TableNames.
const wchar_t* const kDayTable = L"年月日2026_12_14";

class DbTest : public ::testing::Test {
protected:
    // ASSERT_FALSE here ends the test before its body runs when no folder could be made. The
    // trailing backslash lets tests append a bare file name.
    void SetUp() override {
        dir_ = rt::MakeTempFolder(L"vt-db-");
        ASSERT_FALSE(dir_.empty());
        dir_ = rt::IncludeTrailingBackslash(dir_);
    }
    // Connections are locals of the test body and are destroyed before this runs, so their files
    // are closed when the tree is removed.
    void TearDown() override { rt::RemoveTree(dir_); }

    // Id integer PRIMARY KEY makes Id the row id. An insert without Id therefore gets 1, 2, … and
    // LastInsertRowId matches it, while a repeated Id fails as a constraint.
    static void CreateDayTable(Connection& c, const std::wstring& name) {
        c.Execute(L"CREATE TABLE " + QuoteIdentifier(name) +
                  L" (Id integer PRIMARY KEY, Date varchar(20), Memo varchar(255))");
    }
    // EXPECT rather than ASSERT, because a helper that returns a value cannot use ASSERT.
    static long long Count(Connection& c, const std::wstring& table) {
        Statement st = c.Prepare(L"SELECT count(*) FROM " + QuoteIdentifier(table));
        EXPECT_TRUE(st.Step());
        return st.Int64(0);
    }

    std::wstring dir_;
};

}  // namespace

// Worked case: a"b becomes "a""b". Input made of two quotes doubles to four, plus the two
// enclosing ones, giving six.
TEST(DbQuote, DoublesEveryDoubleQuote) {
    EXPECT_EQ(QuoteIdentifier(L"abc"), L"\"abc\"");
    EXPECT_EQ(QuoteIdentifier(L""), L"\"\"");
    EXPECT_EQ(QuoteIdentifier(L"a\"b"), L"\"a\"\"b\"");
    EXPECT_EQ(QuoteIdentifier(L"\"\""), L"\"\"\"\"\"\"");
}

TEST_F(DbTest, RowRoundTripInChineseDayTableSurvivesReopen) {
    // The folder is created first, because Open creates a missing file but not a missing folder
    // (see OpenInMissingFolderFails).
    std::wstring file = dir_ + L"日志\\VrLog.db";
    ASSERT_TRUE(rt::ForceDirectories(rt::ExtractFilePath(file)));
    // The memo is full of SQL punctuation. It comes back unchanged only if it travelled as a
    // parameter and never became SQL text.
    const std::wstring memo = L";执行启动项目 → C:\\a 'b' \"c\"; DROP TABLE x;--";
    {
        Connection c;
        c.Open(file);
        EXPECT_TRUE(rt::FileExists(file));  // created
        CreateDayTable(c, kDayTable);
        std::wstring insert =
            L"INSERT INTO " + QuoteIdentifier(kDayTable) + L" (Date, Memo) VALUES (?1, ?2)";
        // One row changed, and in a new table the first row id is 1.
        EXPECT_EQ(c.Execute(insert, {std::wstring(L"2026/12/14 08:00:01"), memo}), 1);
        EXPECT_EQ(c.LastInsertRowId(), 1);
        // An empty string and nullptr bind differently: the first stores empty text, the second
        // stores NULL. The reads below tell the two apart.
        EXPECT_EQ(c.Execute(insert, {std::wstring(L""), nullptr}), 1);
        EXPECT_EQ(c.LastInsertRowId(), 2);
    }
    // A second connection after the first one's scope has closed, so these reads come from the
    // file rather than from an open session.
    Connection c;
    c.Open(file);
    Statement st = c.Prepare(L"SELECT Id, Date, Memo FROM " + QuoteIdentifier(kDayTable) +
                             L" ORDER BY Id");
    // Column count and names are available straight after Prepare, before the first Step.
    ASSERT_EQ(st.ColumnCount(), 3);
    EXPECT_EQ(st.ColumnName(2), L"Memo");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.Int64(0), 1);
    EXPECT_EQ(st.Text(1), L"2026/12/14 08:00:01");
    EXPECT_EQ(st.Text(2), memo);
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.Type(1), ColumnType::Text);  // empty text is not NULL
    EXPECT_EQ(st.Text(1), L"");
    EXPECT_TRUE(st.IsNull(2));
    EXPECT_FALSE(st.Step());

    // The 1LL literal binds as an integer. Deleting row 1 leaves one row.
    EXPECT_EQ(c.Execute(L"DELETE FROM " + QuoteIdentifier(kDayTable) + L" WHERE Id = ?1", {1LL}), 1);
    EXPECT_EQ(Count(c, kDayTable), 1);
    // Zero rows: the only row holding the memo was row 1, which is already gone.
    EXPECT_EQ(c.Execute(L"DELETE FROM " + QuoteIdentifier(kDayTable) + L" WHERE Memo = ?1",
                        {memo}), 0);
}

// A single prepared INSERT runs three times. Reset keeps the statement, and each new Bind replaces
// the earlier value at that index.
TEST_F(DbTest, PreparedStatementRunsAgainWithNewBindings) {
    Connection c;
    c.Open(dir_ + L"a.db");
    CreateDayTable(c, kDayTable);
    Statement ins =
        c.Prepare(L"INSERT INTO " + QuoteIdentifier(kDayTable) + L" (Date, Memo) VALUES (?, ?)");
    EXPECT_EQ(ins.ParameterCount(), 2);
    for (int i = 0; i < 3; ++i) {
        // Bind returns the statement, so calls chain. Plain ? parameters are numbered 1 and 2 in
        // the order they appear.
        ins.Bind(1, L"d" + rt::IntToStr(i)).Bind(2, i);
        // An INSERT yields no row, so Step reports the statement as done straight away.
        EXPECT_FALSE(ins.Step());
        ins.Reset();
    }
    Statement q = c.Prepare(L"SELECT Memo FROM " + QuoteIdentifier(kDayTable) +
                            L" WHERE Date = ?1");
    q.Bind(1, L"d2");
    ASSERT_TRUE(q.Step());
    // The integer 2 was bound into a varchar column, whose text affinity stores it as the text
    // "2". Int64 and Text read the same value in two forms.
    EXPECT_EQ(q.Int64(0), 2);
    EXPECT_EQ(q.Text(0), L"2");
}

TEST_F(DbTest, TableNamesInTheEngineOrder) {
    Connection c;
    c.Open(dir_ + L"t.db");
    // A freshly created file lists no tables.
    EXPECT_TRUE(c.TableNames().empty());
    // The names are deliberately out of alphabetical order, so the check shows creation order is
    // kept rather than a sort.
    const std::vector<std::wstring> names = {L"年月日2026_12_14", L"b", L"年月日2011_11_03", L"a"};
    for (const auto& n : names) CreateDayTable(c, n);
    // The index appears in neither TableNames nor TableExists.
    c.Execute(L"CREATE INDEX ix ON b (Memo)");  // not a table
    EXPECT_EQ(c.TableNames(), names);
    EXPECT_TRUE(c.TableExists(L"年月日2011_11_03"));
    EXPECT_FALSE(c.TableExists(L"年月日2011_11_04"));
    EXPECT_FALSE(c.TableExists(L"ix"));
}

// Names read from a loaded file may hold anything; each must act on exactly
// the table it names and nothing else.
TEST_F(DbTest, HostileTableNamesActOnExactlyTheirTable) {
    // Quotes that try to close the identifier early, quote-and-parenthesis chains, a bare keyword,
    // surrounding blanks and other bracket characters.
    const std::vector<std::wstring> hostile = {
        L"年月日a\"; DROP TABLE b;--",
        L"x'); DROP TABLE b; --",
        L"\"",
        L"\"\"",
        L"a]b[c`d",
        L"select",
        L" 年月日 ",
        L"b\" (x); DROP TABLE \"b",
    };
    Connection c;
    c.Open(dir_ + L"h.db");
    CreateDayTable(c, L"b");
    // The single row in b is the witness: if any hostile name ever reached b, the final count
    // would no longer be 1.
    c.Execute(L"INSERT INTO b (Memo) VALUES (?1)", {std::wstring(L"keep")});
    for (const auto& name : hostile) {
        SCOPED_TRACE(rt::ToUtf8(name));
        CreateDayTable(c, name);
        EXPECT_TRUE(c.TableExists(name));
        c.Execute(L"INSERT INTO " + QuoteIdentifier(name) + L" (Memo) VALUES (?1)", {name});
        Statement st = c.Prepare(L"SELECT Memo FROM " + QuoteIdentifier(name));
        ASSERT_TRUE(st.Step());
        // Each table stores its own name as its memo. Reading it back proves the INSERT and SELECT
        // both hit that exact table.
        EXPECT_EQ(st.Text(0), name);
    }
    std::vector<std::wstring> expected = {L"b"};
    expected.insert(expected.end(), hostile.begin(), hostile.end());
    // Table b comes first, then every hostile name in the order it was created.
    EXPECT_EQ(c.TableNames(), expected);

    for (const auto& name : hostile) {
        SCOPED_TRACE(rt::ToUtf8(name));
        c.Execute(L"DROP TABLE " + QuoteIdentifier(name));
        EXPECT_FALSE(c.TableExists(name));
    }
    EXPECT_EQ(c.TableNames(), std::vector<std::wstring>{L"b"});
    // After every hostile table is dropped, only b remains and its one row is intact.
    EXPECT_EQ(Count(c, L"b"), 1);
}

TEST_F(DbTest, OnlyOneStatementPerCall) {
    Connection c;
    c.Open(dir_ + L"m.db");
    CreateDayTable(c, L"b");
    // The whole call is refused, so the DROP in the second statement never runs and b still
    // exists.
    EXPECT_THROW(c.Execute(L"SELECT 1; DROP TABLE b"), Error);
    EXPECT_TRUE(c.TableExists(L"b"));
    // Trailing separators and comments are fine.
    EXPECT_NO_THROW(c.Execute(L"DELETE FROM b;  -- all\n ;"));
}

// Messages are matched as substrings of what the engine reports. Compile errors and missing tables
// both carry code 1.
TEST_F(DbTest, ErrorsCarryTheEngineMessage) {
    Connection c;
    c.Open(dir_ + L"e.db");
    struct Case {
        const wchar_t* sql;
        const wchar_t* message;
    } cases[] = {
        {L"SELEC 1", L"syntax error"},
        {L"SELECT * FROM \"年月日2026_12_14\"", L"no such table: 年月日2026_12_14"},
        {L"INSERT INTO nowhere VALUES (?1)", L"no such table: nowhere"},
    };
    for (const auto& k : cases) {
        try {
            c.Execute(k.sql);
            ADD_FAILURE() << "no error for " << rt::ToUtf8(k.sql);
        } catch (const Error& e) {
            EXPECT_NE(e.Message().find(k.message), std::wstring::npos) << rt::ToUtf8(e.Message());
            EXPECT_EQ(e.Code(), 1);  // SQLITE_ERROR
        }
    }
    CreateDayTable(c, L"t");
    c.Execute(L"INSERT INTO t (Id) VALUES (1)");
    try {
        // The second insert of Id 1 prepares without complaint and fails only when it runs, with
        // code 19.
        c.Execute(L"INSERT INTO t (Id) VALUES (1)");
        ADD_FAILURE() << "duplicate key accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.Code(), 19);  // SQLITE_CONSTRAINT, raised by step
        EXPECT_NE(e.Message().find(L"UNIQUE constraint failed"), std::wstring::npos)
            << rt::ToUtf8(e.Message());
    }
}

TEST_F(DbTest, FileThatIsNoDatabaseFailsOnReadingTables) {
    std::wstring file = dir_ + L"not.db";
    // The file is 4096 bytes of 'x': the right size for a page, but with no database header.
    ASSERT_TRUE(rt::WriteFileAtomic(file, std::string(4096, 'x')));
    Connection c;
    // Open succeeds on this file. The error shows up only at the first read, TableNames, with code
    // 26.
    c.Open(file);  // the engine reads lazily
    try {
        c.TableNames();
        ADD_FAILURE() << "garbage read as a database";
    } catch (const Error& e) {
        EXPECT_EQ(e.Code(), 26);  // SQLITE_NOTADB
        EXPECT_NE(e.Message().find(L"not a database"), std::wstring::npos);
    }
}

TEST_F(DbTest, OpenInMissingFolderFails) {
    Connection c;
    try {
        // The folder does not exist, so the engine cannot create the file and Open throws code 14.
        c.Open(dir_ + L"无此目录\\VrLog.db");
        ADD_FAILURE() << "opened in a missing folder";
    } catch (const Error& e) {
        EXPECT_EQ(e.Code(), 14);  // SQLITE_CANTOPEN
        EXPECT_NE(e.Message().find(L"unable to open"), std::wstring::npos);
    }
    // A failed Open leaves the connection closed, and later calls throw Error rather than use an
    // empty handle.
    EXPECT_FALSE(c.IsOpen());
    EXPECT_THROW(c.TableNames(), Error);  // closed: an error, not a crash
}

TEST_F(DbTest, EveryConnectionHasABusyTimeout) {
    Connection c;
    c.Open(dir_ + L"b.db");
    Statement st = c.Prepare(L"PRAGMA busy_timeout");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.Int64(0), Connection::kBusyTimeoutMs);
    EXPECT_GT(Connection::kBusyTimeoutMs, 0);
}

TEST_F(DbTest, LockedDatabaseIsAnErrorAfterTheTimeout) {
    std::wstring file = dir_ + L"l.db";
    // Two connections to the same file compete for its lock.
    Connection a, b;
    a.Open(file);
    b.Open(file);
    CreateDayTable(a, L"t");
    // b's timeout is cut to 50 ms so that its wait on a's lock ends quickly.
    b.Execute(L"PRAGMA busy_timeout = 50");  // keep the test short
    a.Execute(L"BEGIN EXCLUSIVE");
    try {
        // While a holds BEGIN EXCLUSIVE, b's write waits 50 ms and then fails with the busy code
        // 5.
        b.Execute(L"INSERT INTO t (Memo) VALUES ('x')");
        ADD_FAILURE() << "write through an exclusive lock";
    } catch (const Error& e) {
        EXPECT_EQ(e.Code(), 5);  // SQLITE_BUSY
        EXPECT_NE(e.Message().find(L"locked"), std::wstring::npos);
    }
    a.Execute(L"COMMIT");
    // Once a commits, the same write succeeds.
    EXPECT_EQ(b.Execute(L"INSERT INTO t (Memo) VALUES ('x')"), 1);
}

TEST_F(DbTest, StatementOutlivesClosedConnection) {
    Connection c;
    c.Open(dir_ + L"s.db");
    // The statement shares the connection's handle, so Close leaves the statement working.
    Statement st = c.Prepare(L"SELECT ?1");
    c.Close();
    EXPECT_FALSE(c.IsOpen());
    st.Bind(1, L"仍然可用");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.Text(0), L"仍然可用");
    // A default-constructed statement has no handle, and Step on it throws Error instead of
    // crashing.
    Statement empty;
    EXPECT_THROW(empty.Step(), Error);
}

TEST_F(DbTest, MissingOrBrokenEngineLibraryIsAClearError) {
    // Three ways loading can fail: a path in a missing folder, a file that is not a library, and a
    // real system library without the engine's entry points.
    std::wstring missing = dir_ + L"无\\sqlite3.dll";
    std::wstring notDll = dir_ + L"sqlite3.dll";
    ASSERT_TRUE(rt::WriteFileAtomic(notDll, "not a library"));
    wchar_t sys[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryW(sys, MAX_PATH), 0u);
    std::wstring noExports = std::wstring(sys) + L"\\version.dll";
    for (const auto& path : {missing, notDll, noExports}) {
        SCOPED_TRACE(rt::ToUtf8(path));
        try {
            LoadEngine(path);
            ADD_FAILURE() << "loaded";
        } catch (const Error& e) {
            EXPECT_EQ(e.Code(), Error::kLoadFailed);
            // Each message names the path that failed to load, and the code is kLoadFailed in
            // every case.
            EXPECT_NE(e.Message().find(path), std::wstring::npos) << rt::ToUtf8(e.Message());
        }
    }
    // For the library without entry points, the message also names the missing function.
    try {
        LoadEngine(noExports);
    } catch (const Error& e) {
        EXPECT_NE(e.Message().find(L"sqlite3_open16"), std::wstring::npos);
    }
}

TEST_F(DbTest, ConnectionOnAnExplicitEngine) {
    // The engine is loaded explicitly from the program folder and handed to Open instead of the
    // default.
    auto engine = LoadEngine(rt::ProgramFolder() + L"sqlite3.dll");
    Connection c;
    c.Open(dir_ + L"x.db", engine);
    CreateDayTable(c, kDayTable);
    EXPECT_EQ(c.TableNames(), std::vector<std::wstring>{kDayTable});
    // FileName returns the path exactly as it was given to Open.
    EXPECT_EQ(c.FileName(), dir_ + L"x.db");
}
