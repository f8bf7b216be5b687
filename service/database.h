// One connection to the service's database, SQLite or PostgreSQL, behind one
// small interface: statements are written once, with $1, $2 ... for their
// parameters, and every value goes in and comes out as text (or null).
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct pg_conn;

struct Database {
  sqlite3* lite = nullptr;
  pg_conn* pg = nullptr;
  bool writing = false;  // holds the process's SQLite write turn (Begin to Commit or Rollback)
};

using DbValue = std::optional<std::string>;
using DbRow = std::vector<DbValue>;

// A failed statement; unique says it broke a unique key (a row that
// another submission stored first).
struct DbError : std::runtime_error {
  bool unique = false;
  DbError(const std::string& what, bool unique) : std::runtime_error(what), unique(unique) {}
};

// Checks a database URL (sqlite:PATH or postgresql://...) without opening
// it: "" or what is wrong.
std::string CheckDatabaseUrl(const std::string& url);
// Opens the database of url; throws DbError when it cannot.
void OpenDatabase(const std::string& url, Database& db);
void CloseDatabase(Database& db);

// Runs one statement and returns its rows; throws DbError.
std::vector<DbRow> Query(Database& db, const char* sql, const std::vector<DbValue>& params = {});
// Runs one statement and returns how many rows it changed.
int64_t Execute(Database& db, const char* sql, const std::vector<DbValue>& params = {});

// A transaction: SQLite takes its write lock at the start, so that two
// connections never both wait to write. This process's SQLite writers take
// their turns on a mutex first (as does a write outside a transaction), so
// that a waiting thread wakes when the turn is free rather than sleeping in
// SQLite's busy handler; the busy timeout is left for other processes.
void Begin(Database& db);
void Commit(Database& db);
void Rollback(Database& db);

// Brings the schema up to date, in one transaction that one instance at a
// time runs (PostgreSQL: an advisory lock), so that several instances that
// start together apply each step once.
void Migrate(Database& db);
