#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A thin owner of an SQLite connection and its statements, so that the search index reads
// as what it does. Every failure throws SqliteError with SQLite's primary result code.
namespace kestrova {

class SqliteError : public std::runtime_error {
  public:
    SqliteError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    int Code() const { return code_; }
    // The file is not a database or its pages do not fit together: only starting afresh helps.
    bool Damaged() const;

  private:
    int code_;
};

class SqliteDatabase {
  public:
    // Opens (and creates) the file for reading and writing.
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    void Execute(const std::string& sql);
    std::int64_t LastInsertRowId() const;
    sqlite3* Handle() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
};

class SqliteStatement {
  public:
    SqliteStatement(SqliteDatabase& db, const std::string& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters count from 1, as in SQLite.
    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, std::string_view text);
    // True while there is a row to read; false when done (the statement is then reset).
    bool Step();
    // Runs a statement that returns no rows and makes it ready for the next bindings.
    void Run();
    void Reset();

    std::int64_t Integer(int column) const;
    std::string Text(int column) const;

  private:
    SqliteDatabase& db_;
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace kestrova
