// The two back ends of database.h, and the schema with its migrations.
#include "service/database.h"
#include <libpq-fe.h>
#include <mutex>
#include <sqlite3.h>

namespace {

const char SqlitePrefix[] = "sqlite:";
const char PostgresPrefix[] = "postgresql://";
const char PostgresShortPrefix[] = "postgres://";

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

[[noreturn]] void FailSqlite(sqlite3* lite, const std::string& what) {
  const int code = sqlite3_extended_errcode(lite);
  throw DbError(what + ": " + sqlite3_errmsg(lite),
                code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY);
}

// The statement's rows (SQLite): each $N parameter bound by its name.
std::vector<DbRow> QuerySqlite(sqlite3* lite, const char* sql, const std::vector<DbValue>& params, int64_t& changed) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(lite, sql, -1, &stmt, nullptr) != SQLITE_OK) FailSqlite(lite, "preparing a statement");
  struct Finalize {
    sqlite3_stmt* s;
    ~Finalize() { sqlite3_finalize(s); }
  } finalize{stmt};
  for (size_t i = 0; i < params.size(); ++i) {
    const int at = sqlite3_bind_parameter_index(stmt, ("$" + std::to_string(i + 1)).c_str());
    if (at == 0) continue;
    const int rc = params[i] ? sqlite3_bind_text(stmt, at, params[i]->data(), int(params[i]->size()), SQLITE_TRANSIENT)
                             : sqlite3_bind_null(stmt, at);
    if (rc != SQLITE_OK) FailSqlite(lite, "binding a value");
  }
  std::vector<DbRow> rows;
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) FailSqlite(lite, "running a statement");
    DbRow row;
    for (int c = 0, n = sqlite3_column_count(stmt); c < n; ++c) {
      if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
        row.emplace_back();
      } else {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        row.emplace_back(std::string(text, size_t(sqlite3_column_bytes(stmt, c))));
      }
    }
    rows.push_back(std::move(row));
  }
  changed = sqlite3_changes64(lite);
  return rows;
}

std::vector<DbRow> QueryPostgres(PGconn* pg, const char* sql, const std::vector<DbValue>& params, int64_t& changed) {
  std::vector<const char*> values;
  for (const DbValue& v : params) values.push_back(v ? v->c_str() : nullptr);
  PGresult* result = PQexecParams(pg, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
  struct Clear {
    PGresult* r;
    ~Clear() { PQclear(r); }
  } clear{result};
  const ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    throw DbError(std::string("running a statement: ") + PQerrorMessage(pg),
                  state && std::string(state) == "23505");
  }
  std::vector<DbRow> rows;
  for (int r = 0, n = PQntuples(result); r < n; ++r) {
    DbRow row;
    for (int c = 0, m = PQnfields(result); c < m; ++c) {
      if (PQgetisnull(result, r, c))
        row.emplace_back();
      else
        row.emplace_back(std::string(PQgetvalue(result, r, c), size_t(PQgetlength(result, r, c))));
    }
    rows.push_back(std::move(row));
  }
  const char* tuples = PQcmdTuples(result);
  changed = *tuples ? std::stoll(tuples) : 0;
  return rows;
}

// The schema's steps, in order; a database holds the number of those it has.
// Times are milliseconds since 1970 (UTC), names the code page 437 bytes as
// typed, in hexadecimal.
const char* const Migrations[] = {
    R"(CREATE TABLE deals (
         id TEXT PRIMARY KEY,
         seed TEXT NOT NULL,
         board INTEGER,
         colours INTEGER,
         daily TEXT,
         issued BIGINT NOT NULL,
         expires BIGINT NOT NULL,
         address TEXT NOT NULL,
         run TEXT);
       CREATE TABLE runs (
         id TEXT PRIMARY KEY,
         digest TEXT NOT NULL UNIQUE,
         recording TEXT NOT NULL,
         report TEXT NOT NULL,
         submitted BIGINT NOT NULL,
         address TEXT NOT NULL);
       CREATE TABLE entries (
         run TEXT NOT NULL REFERENCES runs (id),
         game INTEGER NOT NULL,
         deal TEXT NOT NULL UNIQUE REFERENCES deals (id),
         board INTEGER NOT NULL,
         colours INTEGER NOT NULL,
         daily TEXT,
         score BIGINT NOT NULL,
         name TEXT NOT NULL,
         submitted BIGINT NOT NULL,
         PRIMARY KEY (run, game));
       CREATE INDEX entries_by_table ON entries (board, colours, score DESC, submitted);
       CREATE INDEX entries_by_day ON entries (daily, board, colours, score DESC, submitted);)",
};

// Runs a text of several statements without parameters.
void ExecuteScript(Database& db, const char* sql) {
  if (db.lite) {
    char* error = nullptr;
    if (sqlite3_exec(db.lite, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string what = error ? error : "?";
      sqlite3_free(error);
      throw DbError("migrating the schema: " + what, false);
    }
  } else {
    PGresult* result = PQexec(db.pg, sql);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    PQclear(result);
    if (!ok) throw DbError(std::string("migrating the schema: ") + PQerrorMessage(db.pg), false);
  }
}

}  // namespace

std::string CheckDatabaseUrl(const std::string& url) {
  if (StartsWith(url, SqlitePrefix) && url.size() > sizeof SqlitePrefix - 1) return "";
  if (StartsWith(url, PostgresPrefix) || StartsWith(url, PostgresShortPrefix)) return "";
  return "the database is sqlite:PATH or postgresql://...: " + url;
}

void OpenDatabase(const std::string& url, Database& db) {
  if (const std::string error = CheckDatabaseUrl(url); !error.empty()) throw DbError(error, false);
  if (StartsWith(url, SqlitePrefix)) {
    const std::string path = url.substr(sizeof SqlitePrefix - 1);
    if (sqlite3_open_v2(path.c_str(), &db.lite, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      const std::string what = db.lite ? sqlite3_errmsg(db.lite) : "out of memory";
      CloseDatabase(db);
      throw DbError("cannot open " + path + ": " + what, false);
    }
    sqlite3_busy_timeout(db.lite, 10000);
    // WAL: readers never wait for the writer; FULL: a committed run survives
    // a power cut, not only a killed process.
    ExecuteScript(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;");
    return;
  }
  db.pg = PQconnectdb(url.c_str());
  if (PQstatus(db.pg) != CONNECTION_OK) {
    const std::string what = PQerrorMessage(db.pg);
    CloseDatabase(db);
    throw DbError("cannot connect to PostgreSQL: " + what, false);
  }
  ExecuteScript(db, "SET client_min_messages = warning");
}

void CloseDatabase(Database& db) {
  if (db.lite) sqlite3_close_v2(db.lite);
  if (db.pg) PQfinish(db.pg);
  db = Database{};
}

std::vector<DbRow> Query(Database& db, const char* sql, const std::vector<DbValue>& params) {
  int64_t changed = 0;
  return db.lite ? QuerySqlite(db.lite, sql, params, changed) : QueryPostgres(db.pg, sql, params, changed);
}

namespace {

std::mutex SqliteWriters;  // the write turn of this process's SQLite connections

void EndTurn(Database& db) {
  if (!db.writing) return;
  db.writing = false;
  SqliteWriters.unlock();
}

}  // namespace

int64_t Execute(Database& db, const char* sql, const std::vector<DbValue>& params) {
  std::unique_lock<std::mutex> turn(SqliteWriters, std::defer_lock);
  if (db.lite && !db.writing) turn.lock();
  int64_t changed = 0;
  db.lite ? QuerySqlite(db.lite, sql, params, changed) : QueryPostgres(db.pg, sql, params, changed);
  return changed;
}

void Begin(Database& db) {
  if (!db.lite) {
    Execute(db, "BEGIN");
    return;
  }
  SqliteWriters.lock();
  db.writing = true;
  try {
    Execute(db, "BEGIN IMMEDIATE");
  } catch (...) {
    EndTurn(db);
    throw;
  }
}
// A failed commit keeps the turn: the Rollback that follows ends it.
void Commit(Database& db) {
  Execute(db, "COMMIT");
  EndTurn(db);
}
void Rollback(Database& db) {
  try {
    Execute(db, "ROLLBACK");
  } catch (const DbError&) {
    // No transaction was open (the failure ended it).
  }
  EndTurn(db);
}

void Migrate(Database& db) {
  Begin(db);
  try {
    if (db.pg) Execute(db, "SELECT pg_advisory_xact_lock(5701220)");
    Execute(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    const auto rows = Query(db, "SELECT version FROM schema_version");
    const size_t have = rows.empty() ? 0 : std::stoul(*rows[0][0]);
    const size_t steps = sizeof Migrations / sizeof Migrations[0];
    if (have > steps) throw DbError("the database's schema is newer than this program's", false);
    for (size_t i = have; i < steps; ++i) ExecuteScript(db, Migrations[i]);
    if (rows.empty())
      Execute(db, "INSERT INTO schema_version (version) VALUES ($1)", {std::to_string(steps)});
    else
      Execute(db, "UPDATE schema_version SET version = $1", {std::to_string(steps)});
    Commit(db);
  } catch (...) {
    Rollback(db);
    throw;
  }
}
