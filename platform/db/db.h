#pragma once
// SQLite access over sqlite3.dll, loaded at run time. Every failure is thrown
// as db::Error carrying the engine's own message (or ours when the engine
// library cannot be loaded). Text goes in and out as UTF-16.
//
// SQL text is built only from constants and QuoteIdentifier(); every value
// travels as a bound parameter.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/application.h"

namespace db {

class Error : public rt::Exception {
public:
    Error(std::wstring message, int code) : rt::Exception(std::move(message)), code_(code) {}
    // The engine's primary result code; kLoadFailed when no engine was loaded.
    int Code() const { return code_; }
    static constexpr int kLoadFailed = -1;

private:
    int code_;
};

// A loaded copy of the engine library with the entry points we use.
struct Engine;
// "sqlite3.dll" beside the program; loaded once and kept for the process.
std::shared_ptr<Engine> DefaultEngine();
// The engine from a given DLL path; throws Error when it is missing, not a
// library, or lacks an entry point.
std::shared_ptr<Engine> LoadEngine(const std::wstring& dllPath);

// "name" with every double quote doubled: the only way a name enters SQL.
std::wstring QuoteIdentifier(std::wstring_view name);

using Value = std::variant<std::nullptr_t, long long, double, std::wstring>;

enum class ColumnType { Integer = 1, Float = 2, Text = 3, Blob = 4, Null = 5 };

struct Handle;  // an open connection, shared by the connection and its statements

// One prepared statement. It keeps its connection's handle alive, so a
// statement may outlive Connection::Close without touching freed memory.
class Statement {
public:
    Statement() = default;
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Parameters are numbered from 1, as in the engine.
    Statement& Bind(int index, std::wstring_view text);
    Statement& Bind(int index, const wchar_t* text) { return Bind(index, std::wstring_view(text)); }
    Statement& Bind(int index, const std::wstring& text) { return Bind(index, std::wstring_view(text)); }
    Statement& Bind(int index, long long v);
    Statement& Bind(int index, int v) { return Bind(index, static_cast<long long>(v)); }
    Statement& Bind(int index, double v);
    Statement& BindNull(int index);
    Statement& Bind(int index, const Value& v);
    int ParameterCount() const;

    // True when a row is ready; false when the statement is done.
    bool Step();
    void Reset();  // to run again; keeps the bindings

    // Columns of the current row, numbered from 0.
    int ColumnCount() const;
    std::wstring ColumnName(int i) const;
    ColumnType Type(int i) const;
    bool IsNull(int i) const { return Type(i) == ColumnType::Null; }
    std::wstring Text(int i) const;  // empty for NULL
    long long Int64(int i) const;
    double Double(int i) const;

private:
    friend class Connection;
    void Check(int rc) const;
    std::shared_ptr<Handle> h_;
    void* stmt_ = nullptr;
};

class Connection {
public:
    Connection() = default;
    Connection(Connection&&) noexcept = default;
    Connection& operator=(Connection&&) noexcept = default;
    ~Connection();

    // Opens the file, creating it when missing. `engine` null: DefaultEngine().
    void Open(const std::wstring& file, std::shared_ptr<Engine> engine = nullptr);
    void Close();
    bool IsOpen() const { return h_ != nullptr; }
    const std::wstring& FileName() const { return file_; }

    // Exactly one statement: a second one in the text is an error, so that a
    // stray name can never chain a statement of its own.
    Statement Prepare(std::wstring_view sql);
    // Runs one statement with its parameters; returns the rows it changed.
    int Execute(std::wstring_view sql, std::initializer_list<Value> params = {});
    long long LastInsertRowId() const;

    // The names of all tables, in the order the engine lists them.
    std::vector<std::wstring> TableNames();
    bool TableExists(std::wstring_view name);

    static constexpr int kBusyTimeoutMs = 5000;
    // How long a statement waits for another connection's lock before it
    // fails with the engine's busy code (kBusyTimeoutMs after Open).
    void SetBusyTimeout(int ms);
    static constexpr int kBusy = 5, kLocked = 6;

private:
    void RequireOpen() const;
    std::shared_ptr<Handle> h_;
    std::wstring file_;
};

}  // namespace db
