/*
 * Puts SQLite's C interface behind objects that release their handles when they go out of scope
 * and that report failed calls as CloudSqliteError. Work runs through one connection: a
 * transaction begins on it, statements are prepared, bound and stepped, and Commit makes the
 * changes last. Leaving the scope without Commit, for instance through an exception, rolls them
 * back. Statements and transactions refer to the connection without owning it, so they must be
 * gone before it is destroyed.
 */
#include "services/cloud/detail/CloudSqlite.h"

#include <sqlite3.h>

namespace services::cloud::detail {

namespace {

[[noreturn]] void FailCloudSql(sqlite3* db, const char* what) {
  throw CloudSqliteError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

CloudSqlite::CloudSqlite(const std::string& path) {
  // NOMUTEX turns off SQLite's own lock on the connection, which is why the owner has to serialise
  // calls.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    // A failed open can still leave a handle to close, and the destructor does not run after a
    // throwing constructor. The message is copied first because its text belongs to the handle.
    sqlite3_close(db_);
    db_ = nullptr;
    throw CloudSqliteError("cannot open the database: " + message);
  }
  sqlite3_busy_timeout(db_, 5000);
  if (path != ":memory:") {
    // A killed process loses nothing committed; one process owns the file.
    Exec("PRAGMA locking_mode = EXCLUSIVE");
    Exec("PRAGMA journal_mode = WAL");
    Exec("PRAGMA synchronous = NORMAL");
  }
}

CloudSqlite::~CloudSqlite() {
  if (db_) sqlite3_close(db_);
}

void CloudSqlite::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw CloudSqliteError(message);
  }
}

void CloudSqlite::CheckSchemaVersion(int version) {
  CloudTransaction tx(*this);
  Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  // Declared after the transaction, so it is finalized before a mismatch rolls back.
  CloudStatement read(*this, "SELECT version FROM schema_version");
  if (read.Step()) {
    if (read.Int(0) != version) {
      throw CloudSqliteError("the database file is of schema version " + std::to_string(read.Int(0)) + ", not " +
                             std::to_string(version));
    }
  } else {
    CloudStatement(*this, "INSERT INTO schema_version (version) VALUES (?1)").Bind(1, version).Run();
  }
  tx.Commit();
}

CloudStatement::CloudStatement(CloudSqlite& db, const char* sql) : db_(db.handle()) {
  if (sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) FailCloudSql(db_, "prepare");
}

CloudStatement::~CloudStatement() { sqlite3_finalize(stmt_); }

CloudStatement& CloudStatement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) FailCloudSql(db_, "bind");
  return *this;
}

CloudStatement& CloudStatement::Bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end after this call.
  if (sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
    FailCloudSql(db_, "bind");
  }
  return *this;
}

bool CloudStatement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  FailCloudSql(db_, "step");
}

std::int64_t CloudStatement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string CloudStatement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // SQL NULL reads as an empty string; the explicit length keeps embedded zero bytes.
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

CloudTransaction::CloudTransaction(CloudSqlite& db) : db_(db) { db_.Exec("BEGIN IMMEDIATE"); }

CloudTransaction::~CloudTransaction() {
  if (!open_) return;
  try {
    db_.Exec("ROLLBACK");
  } catch (...) {
    // A failed statement may have ended the transaction already.
  }
}

void CloudTransaction::Commit() {
  db_.Exec("COMMIT");
  // Reached only when COMMIT succeeded; otherwise the destructor still tries a rollback.
  open_ = false;
}

}  // namespace services::cloud::detail
