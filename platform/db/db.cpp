/*
 * Wraps an SQLite engine, loaded from a DLL at run time, into connections and prepared statements
 * that throw Error on failure. LoadEngine resolves each entry point into an Engine. A Handle owns
 * one open database and keeps its Engine alive. Each Statement shares its Connection's Handle, so
 * the database closes only after its last statement is finalized. Connection::Open must succeed
 * before Prepare, Execute and the other calls. Prepare admits one statement per text, which is
 * then bound, stepped and read through the same engine.
 */
#include "db/db.h"

#include <windows.h>

#include <mutex>

#include "runtime/library.h"
#include "runtime/paths.h"
#include "runtime/system_error.h"
#include "runtime/text.h"

namespace db {

namespace {

// The engine's entry points we call; all of them are cdecl.
struct sqlite3;
struct sqlite3_stmt;
using Destructor = void(__cdecl*)(void*);
// With this destructor value the engine copies bound text before the bind returns, so the caller's
// buffer may go away right after.
const Destructor kTransient = reinterpret_cast<Destructor>(static_cast<intptr_t>(-1));

constexpr int kOk = 0;
constexpr int kError = 1;
constexpr int kMisuse = 21;
constexpr int kRange = 25;
constexpr int kRow = 100;
constexpr int kDone = 101;

}  // namespace

// Entry points resolved by export name. The loaded module is a member, so the library stays loaded
// while any owner of the Engine lives.
struct Engine {
    rt::Library module;
    int(__cdecl* open16)(const void*, sqlite3**) = nullptr;
    int(__cdecl* close_v2)(sqlite3*) = nullptr;
    int(__cdecl* busy_timeout)(sqlite3*, int) = nullptr;
    const void*(__cdecl* errmsg16)(sqlite3*) = nullptr;
    int(__cdecl* errcode)(sqlite3*) = nullptr;
    int(__cdecl* prepare16_v2)(sqlite3*, const void*, int, sqlite3_stmt**, const void**) = nullptr;
    int(__cdecl* finalize)(sqlite3_stmt*) = nullptr;
    int(__cdecl* step)(sqlite3_stmt*) = nullptr;
    int(__cdecl* reset)(sqlite3_stmt*) = nullptr;
    int(__cdecl* bind_text16)(sqlite3_stmt*, int, const void*, int, Destructor) = nullptr;
    int(__cdecl* bind_int64)(sqlite3_stmt*, int, long long) = nullptr;
    int(__cdecl* bind_double)(sqlite3_stmt*, int, double) = nullptr;
    int(__cdecl* bind_null)(sqlite3_stmt*, int) = nullptr;
    int(__cdecl* bind_parameter_count)(sqlite3_stmt*) = nullptr;
    int(__cdecl* column_count)(sqlite3_stmt*) = nullptr;
    const void*(__cdecl* column_name16)(sqlite3_stmt*, int) = nullptr;
    int(__cdecl* column_type)(sqlite3_stmt*, int) = nullptr;
    const void*(__cdecl* column_text16)(sqlite3_stmt*, int) = nullptr;
    int(__cdecl* column_bytes16)(sqlite3_stmt*, int) = nullptr;
    long long(__cdecl* column_int64)(sqlite3_stmt*, int) = nullptr;
    double(__cdecl* column_double)(sqlite3_stmt*, int) = nullptr;
    int(__cdecl* changes)(sqlite3*) = nullptr;
    long long(__cdecl* last_insert_rowid)(sqlite3*) = nullptr;
};

// One open database, shared by its Connection and every Statement prepared on it.
struct Handle {
    std::shared_ptr<Engine> engine;
    sqlite3* db = nullptr;
    ~Handle() {
        // close_v2 waits for statements still open; ours hold this handle,
        // so by now there are none.
        if (db) engine->close_v2(db);
    }
    std::wstring Message() const {
        // errmsg16 reports the connection's latest error; a null message falls back to a fixed
        // text.
        auto* m = static_cast<const wchar_t*>(engine->errmsg16(db));
        return m ? std::wstring(m) : std::wstring(L"未知的数据库错误");
    }
    // Only the low byte of rc is kept, so an extended result code is reported as its primary code;
    // noreturn lets Step end without a return.
    [[noreturn]] void Throw(int rc) const { throw Error(Message(), rc & 0xff); }
};

namespace {

// Fills one function pointer by name. The first missing export throws, and since the module
// already lives in e, dropping e on that throw unloads the library.
template <typename F>
void Resolve(const std::shared_ptr<Engine>& e, F& slot, const char* name, const std::wstring& path) {
    slot = e->module.Proc<F>(name);
    if (!slot) throw Error(L"数据库引擎 \"" + path + L"\" 缺少函数 " + rt::FromUtf8(name), Error::kLoadFailed);
}


}  // namespace

std::shared_ptr<Engine> LoadEngine(const std::wstring& dllPath) {
    // Only the given file: no search through other folders for a stray copy.
    rt::Library m(dllPath, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!m)
        throw Error(L"无法加载数据库引擎 \"" + dllPath + L"\": " + rt::SystemErrorText(m.Error()),
                    Error::kLoadFailed);
    // The module moves into the Engine before the lookups, so an exception from any Resolve
    // releases it together with e.
    auto e = std::make_shared<Engine>();
    e->module = std::move(m);
    Resolve(e, e->open16, "sqlite3_open16", dllPath);
    Resolve(e, e->close_v2, "sqlite3_close_v2", dllPath);
    Resolve(e, e->busy_timeout, "sqlite3_busy_timeout", dllPath);
    Resolve(e, e->errmsg16, "sqlite3_errmsg16", dllPath);
    Resolve(e, e->errcode, "sqlite3_errcode", dllPath);
    Resolve(e, e->prepare16_v2, "sqlite3_prepare16_v2", dllPath);
    Resolve(e, e->finalize, "sqlite3_finalize", dllPath);
    Resolve(e, e->step, "sqlite3_step", dllPath);
    Resolve(e, e->reset, "sqlite3_reset", dllPath);
    Resolve(e, e->bind_text16, "sqlite3_bind_text16", dllPath);
    Resolve(e, e->bind_int64, "sqlite3_bind_int64", dllPath);
    Resolve(e, e->bind_double, "sqlite3_bind_double", dllPath);
    Resolve(e, e->bind_null, "sqlite3_bind_null", dllPath);
    Resolve(e, e->bind_parameter_count, "sqlite3_bind_parameter_count", dllPath);
    Resolve(e, e->column_count, "sqlite3_column_count", dllPath);
    Resolve(e, e->column_name16, "sqlite3_column_name16", dllPath);
    Resolve(e, e->column_type, "sqlite3_column_type", dllPath);
    Resolve(e, e->column_text16, "sqlite3_column_text16", dllPath);
    Resolve(e, e->column_bytes16, "sqlite3_column_bytes16", dllPath);
    Resolve(e, e->column_int64, "sqlite3_column_int64", dllPath);
    Resolve(e, e->column_double, "sqlite3_column_double", dllPath);
    Resolve(e, e->changes, "sqlite3_changes", dllPath);
    Resolve(e, e->last_insert_rowid, "sqlite3_last_insert_rowid", dllPath);
    return e;
}

// One engine for the whole process, loaded on first use under the mutex so two threads cannot load
// it twice.
std::shared_ptr<Engine> DefaultEngine() {
    static std::mutex lock;
    static std::shared_ptr<Engine> engine;
    std::lock_guard<std::mutex> g(lock);
    // A failed load is tried again next time: the user may restore the file.
    if (!engine) engine = LoadEngine(rt::ProgramFolder() + L"sqlite3.dll");
    return engine;
}

// Wraps name in double quotes and doubles each quote inside: a"b becomes "a""b", and an empty name
// becomes "".
std::wstring QuoteIdentifier(std::wstring_view name) {
    std::wstring r;
    r.reserve(name.size() + 2);
    r += L'"';
    for (wchar_t c : name) {
        if (c == L'"') r += L'"';
        r += c;
    }
    r += L'"';
    return r;
}

// ---- Statement ----

Statement::Statement(Statement&& o) noexcept : h_(std::move(o.h_)), stmt_(o.stmt_) {
    o.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        // The old statement is finalized before h_ is replaced, since replacing h_ may drop the
        // last owner of the Handle and close the database that statement belongs to.
        if (stmt_) h_->engine->finalize(static_cast<sqlite3_stmt*>(stmt_));
        h_ = std::move(o.h_);
        stmt_ = o.stmt_;
        o.stmt_ = nullptr;
    }
    return *this;
}

Statement::~Statement() {
    if (stmt_) h_->engine->finalize(static_cast<sqlite3_stmt*>(stmt_));
}

void Statement::Check(int rc) const {
    if (rc != kOk) h_->Throw(rc);
}



namespace {
// Checked before the engine is touched: an empty statement is an error.
sqlite3_stmt* RequireStmt(const std::shared_ptr<Handle>& h, void* stmt) {
    // A default-built or moved-from Statement has no handle or no statement and fails here with
    // kMisuse.
    if (!h || !stmt) throw Error(L"语句未准备", kMisuse);
    return static_cast<sqlite3_stmt*>(stmt);
}
}  // namespace

#define STMT_AND_ENGINE auto* s = RequireStmt(h_, stmt_); Engine& e = *h_->engine

Statement& Statement::Bind(int index, std::wstring_view text) {
    STMT_AND_ENGINE;
    // The engine takes the length in bytes as an int: 0x3FFFFFFF characters make 0x7FFFFFFE bytes,
    // the most that still fits.
    if (text.size() > 0x3FFFFFFF) throw Error(L"文本过长", kRange);
    // A non-null pointer even for an empty text: empty is not NULL.
    const wchar_t* p = text.data() ? text.data() : L"";
    // An index outside the statement's parameters is refused by the engine and thrown through
    // Check.
    Check(e.bind_text16(s, index, p, static_cast<int>(text.size() * sizeof(wchar_t)),
                        kTransient));
    return *this;
}

Statement& Statement::Bind(int index, long long v) {
    STMT_AND_ENGINE;
    Check(e.bind_int64(s, index, v));
    return *this;
}

Statement& Statement::Bind(int index, double v) {
    STMT_AND_ENGINE;
    Check(e.bind_double(s, index, v));
    return *this;
}

Statement& Statement::BindNull(int index) {
    STMT_AND_ENGINE;
    Check(e.bind_null(s, index));
    return *this;
}

Statement& Statement::Bind(int index, const Value& v) {
    if (std::holds_alternative<std::nullptr_t>(v)) return BindNull(index);
    if (auto* i = std::get_if<long long>(&v)) return Bind(index, *i);
    if (auto* d = std::get_if<double>(&v)) return Bind(index, *d);
    return Bind(index, std::wstring_view(std::get<std::wstring>(v)));
}

int Statement::ParameterCount() const {
    STMT_AND_ENGINE;
    return e.bind_parameter_count(s);
}

// kRow means a row is ready to read and kDone that the statement has finished; any other code
// throws, so a caller's loop never spins on an error.
bool Statement::Step() {
    STMT_AND_ENGINE;
    int rc = e.step(s);
    if (rc == kRow) return true;
    if (rc == kDone) return false;
    h_->Throw(rc);
}

void Statement::Reset() {
    // reset repeats the last step's error; that error was thrown already.
    STMT_AND_ENGINE;
    // The statement can then be stepped again from its start.
    e.reset(s);
}

int Statement::ColumnCount() const {
    STMT_AND_ENGINE;
    return e.column_count(s);
}

std::wstring Statement::ColumnName(int i) const {
    STMT_AND_ENGINE;
    auto* p = static_cast<const wchar_t*>(e.column_name16(s, i));
    return p ? std::wstring(p) : std::wstring();
}

ColumnType Statement::Type(int i) const {
    STMT_AND_ENGINE;
    // The engine's type code is cast straight to ColumnType, so the two numberings must match.
    return static_cast<ColumnType>(e.column_type(s, i));
}

std::wstring Statement::Text(int i) const {
    STMT_AND_ENGINE;
    // A NULL column yields a null pointer and an empty string. column_bytes16 comes after
    // column_text16, so it counts the UTF-16 form; the length comes from that count, not a
    // terminator, so embedded zeros are kept.
    auto* p = static_cast<const wchar_t*>(e.column_text16(s, i));
    if (!p) return {};
    int bytes = e.column_bytes16(s, i);
    return std::wstring(p, static_cast<size_t>(bytes) / sizeof(wchar_t));
}

long long Statement::Int64(int i) const {
    STMT_AND_ENGINE;
    return e.column_int64(s, i);
}

double Statement::Double(int i) const {
    STMT_AND_ENGINE;
    return e.column_double(s, i);
}

#undef STMT_AND_ENGINE

// ---- Connection ----

Connection::~Connection() = default;

void Connection::Open(const std::wstring& file, std::shared_ptr<Engine> engine) {
    // Any open database is closed first, so an Open that throws leaves the connection closed.
    Close();
    if (!engine) engine = DefaultEngine();
    auto h = std::make_shared<Handle>();
    h->engine = std::move(engine);
    int rc = h->engine->open16(file.c_str(), &h->db);
    // Without any handle the engine could not allocate one; with a handle but an error code, the
    // handle is closed by ~Handle when h unwinds.
    if (!h->db) throw Error(L"内存不足, 无法打开数据库", 7);
    if (rc != kOk) h->Throw(rc);  // the handle closes with h
    // Another instance or a viewer may hold a lock for a moment.
    h->engine->busy_timeout(h->db, kBusyTimeoutMs);
    // h_ and file_ are set only after every step has succeeded.
    h_ = std::move(h);
    file_ = file;
}

void Connection::SetBusyTimeout(int ms) {
    RequireOpen();
    h_->engine->busy_timeout(h_->db, ms);
}

void Connection::Close() {
    // The database closes here only if no Statement still shares the Handle.
    h_.reset();
    file_.clear();
}

void Connection::RequireOpen() const {
    if (!h_) throw Error(L"数据库未打开", kMisuse);
}

Statement Connection::Prepare(std::wstring_view sql) {
    RequireOpen();
    std::wstring text(sql);  // zero-terminated for the tail scan below
    Statement st;
    st.h_ = h_;
    sqlite3_stmt* s = nullptr;
    const void* tail = nullptr;
    // A length of -1 makes the engine read up to the terminator; tail then points just past the
    // first statement.
    int rc = h_->engine->prepare16_v2(h_->db, text.c_str(), -1, &s, &tail);
    if (rc != kOk) h_->Throw(rc);
    // st owns s from here, so every throw below finalizes it through Statement's destructor.
    st.stmt_ = s;
    // Text holding only blanks or comments prepares no statement.
    if (!s) throw Error(L"SQL 语句为空", kMisuse);
    // Whatever follows must be blanks, semicolons or comments.
    sqlite3_stmt* extra = nullptr;
    const void* tail2 = nullptr;
    // Preparing the remainder shows whether a second statement follows; one found is finalized at
    // once and refused, and an error in the remainder is thrown as well.
    rc = h_->engine->prepare16_v2(h_->db, tail, -1, &extra, &tail2);
    if (extra) {
        h_->engine->finalize(extra);
        throw Error(L"只允许一条 SQL 语句", kMisuse);
    }
    if (rc != kOk) h_->Throw(rc);
    return st;
}

int Connection::Execute(std::wstring_view sql, std::initializer_list<Value> params) {
    Statement st = Prepare(sql);
    int i = 1;
    // Parameters bind in order from index 1; more values than the statement has placeholders throw
    // from Bind.
    for (const auto& p : params) st.Bind(i++, p);
    while (st.Step()) {
    }
    // changes gives the rows touched by the latest completed insert, update or delete on this
    // connection.
    return h_->engine->changes(h_->db);
}

long long Connection::LastInsertRowId() const {
    RequireOpen();
    return h_->engine->last_insert_rowid(h_->db);
}

std::vector<std::wstring> Connection::TableNames() {
    Statement st = Prepare(L"SELECT name FROM sqlite_master WHERE type = 'table'");
    std::vector<std::wstring> names;
    while (st.Step()) names.push_back(st.Text(0));
    return names;
}

bool Connection::TableExists(std::wstring_view name) {
    Statement st = Prepare(L"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    st.Bind(1, name);
    // True when the query yields a row, that is, when a table with exactly this name exists; the
    // name is bound, never spliced into the SQL.
    return st.Step();
}

}  // namespace db
