/*
 * Wraps one SQLite connection and its prepared statements so that each failing call throws
 * SqliteError with the primary result code and a message naming the SQL or the step that failed. A
 * statement keeps a reference to its database to report errors, so the database must outlive every
 * statement made on it. A statement is bound with parameters counted from 1, then stepped row by
 * row or run once. Step resets it when it finishes or fails, so the same statement can be bound
 * and run again.
 */
#include "core/search/sqlite_database.h"

#include <sqlite3.h>

namespace kestrova {
namespace {

[[noreturn]] void Fail(sqlite3* db, int code, const std::string& doing) {
    const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    // Masking with 0xFF keeps only the primary code, so an extended code such as
    // SQLITE_CORRUPT_VTAB reaches Damaged as SQLITE_CORRUPT.
    throw SqliteError(code & 0xFF, doing + ": " + (message != nullptr ? message : "?"));
}

}  // namespace

bool SqliteError::Damaged() const {
    return code_ == SQLITE_CORRUPT || code_ == SQLITE_NOTADB || code_ == SQLITE_FORMAT;
}

SqliteDatabase::SqliteDatabase(const std::string& path) {
    // NOMUTEX leaves the connection without SQLite's own locking, so calls on it must not overlap.
    const int code =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        // SQLite may hand back a connection even when opening fails. The message is copied first
        // because it lives in that connection, which is then closed so that the throwing
        // constructor leaves nothing open.
        const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqliteError(code & 0xFF, "open " + path + ": " + message);
    }
    // The window and the command-line tool may both keep the index current.
    sqlite3_busy_timeout(db_, 5000);
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close(db_);
}

void SqliteDatabase::Execute(const std::string& sql) {
    const int code = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        Fail(db_, code, sql);
    }
}

std::int64_t SqliteDatabase::LastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

SqliteStatement::SqliteStatement(SqliteDatabase& db, const std::string& sql) : db_(db) {
    const int code = sqlite3_prepare_v2(db.Handle(), sql.c_str(), static_cast<int>(sql.size()),
                                        &statement_, nullptr);
    if (code != SQLITE_OK) {
        Fail(db.Handle(), code, sql);
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    const int code = sqlite3_bind_int64(statement_, index, value);
    if (code != SQLITE_OK) {
        Fail(db_.Handle(), code, "bind");
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT has SQLite copy the text, so the viewed string need not outlive this call.
    const int code = sqlite3_bind_text64(statement_, index, text.data(), text.size(),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
    if (code != SQLITE_OK) {
        Fail(db_.Handle(), code, "bind");
    }
    return *this;
}

bool SqliteStatement::Step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) {
        return true;
    }
    sqlite3_reset(statement_);
    if (code != SQLITE_DONE) {
        Fail(db_.Handle(), code, "step");
    }
    return false;
}

void SqliteStatement::Run() {
    while (Step()) {
    }
    // Step has already reset the statement; clearing the bindings makes any parameter not bound
    // next time NULL instead of keeping its previous value.
    sqlite3_clear_bindings(statement_);
}

void SqliteStatement::Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

std::int64_t SqliteStatement::Integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string SqliteStatement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    // The byte count is read after the text pointer, the order SQLite asks for, and is used so
    // that text holding zero bytes is not cut short; a NULL column gives an empty string.
    const int bytes = sqlite3_column_bytes(statement_, column);
    return text != nullptr ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

}  // namespace kestrova
