/*
 * Wraps the SQLite C API so that failures of opening, preparing, binding, stepping and Exec
 * surface as SqliteError. A connection owns its compiled statements: Prepare hands out a cached
 * one, the caller binds values, steps through the rows and reads columns of the current row.
 * Transaction brackets such work on the same connection and undoes it on scope exit unless Commit
 * succeeded. Statements and transactions hold plain pointers or references to the connection, so
 * they must not be used after it is gone.
 */
#include "services/backend/detail/Sqlite.h"

#include <sqlite3.h>

namespace services::backend::detail {

namespace {

// SQLite keeps the message of the latest failed call on the connection, so call this before
// anything else touches it.
[[noreturn]] void Fail(sqlite3* db, const char* what) {
  throw SqliteError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

Sqlite::Sqlite(const std::string& path) {
  // NOMUTEX drops SQLite's own lock around the connection, which is why callers have to serialise
  // their use.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails. It holds the message, so that is
    // copied before the handle is closed.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqliteError("cannot open the database: " + message);
  }
  // Another process holding the file (a server being stopped) gets a moment before a write fails.
  sqlite3_busy_timeout(db_, 5000);
  // SQLite applies this setting per connection, not per file, so it is repeated at each opening.
  Exec("PRAGMA foreign_keys = ON");
  if (path != ":memory:") {
    // WAL with NORMAL sync: a killed process loses nothing that was committed; only a power cut could.
    // One process owns the file: no file locks to take per transaction, and a second server on it is refused.
    Exec("PRAGMA locking_mode = EXCLUSIVE");
    // Comes after the exclusive mode on purpose: SQLite then keeps the WAL index in its own memory
    // instead of a shared-memory file.
    Exec("PRAGMA journal_mode = WAL");
    Exec("PRAGMA synchronous = NORMAL");
  }
}

Sqlite::~Sqlite() {
  // Statements must be finalized first: sqlite3_close refuses a connection that still has some and
  // leaves it open.
  cache_.clear();
  if (db_) sqlite3_close(db_);
}

void Sqlite::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    // The text is allocated by SQLite, so it is copied and then released with sqlite3_free before
    // throwing.
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw SqliteError(message);
  }
}

// The cache is keyed by the pointer, not by the text, so pass string literals or other storage
// that stays unchanged as long as the connection lives. Preparing the same pointer again resets
// the one shared statement, which ends any row loop still running on it and clears its bindings.
Statement& Sqlite::Prepare(const char* sql) {
  auto it = cache_.find(sql);
  if (it == cache_.end()) it = cache_.emplace(sql, std::make_unique<Statement>(db_, sql)).first;
  it->second->Reset();
  return *it->second;
}

std::int64_t Sqlite::LastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

int Sqlite::Changes() const { return sqlite3_changes(db_); }

Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) {
    Fail(db, "prepare");
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::Reset() {
  sqlite3_reset(stmt_);
  // A reset alone keeps the old bindings, and a parameter left unbound would silently reuse the
  // previous value.
  sqlite3_clear_bindings(stmt_);
}

Statement& Statement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail(db_, "bind");
  return *this;
}

Statement& Statement::Bind(int index, std::string_view value) {
  // TRANSIENT makes SQLite copy the bytes during the call, so the caller's buffer may go before
  // Step. Binding is refused once stepping has begun, until the next Reset.
  if (sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
    Fail(db_, "bind");
  }
  return *this;
}

Statement& Statement::BindBlob(int index, const void* data, int size) {
  if (sqlite3_bind_blob(stmt_, index, data, size, SQLITE_TRANSIENT) != SQLITE_OK) Fail(db_, "bind");
  return *this;
}

Statement& Statement::BindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) Fail(db_, "bind");
  return *this;
}

bool Statement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(db_, "step");
}

void Statement::Run() {
  while (Step()) {
  }
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::Text(int column) const {
  // Fetch the text before its byte count, so that the count is for the UTF-8 form. Using the count
  // keeps embedded zero bytes. SQL NULL becomes an empty string here; OptText tells the two apart.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::optional<std::int64_t> Statement::OptInt(int column) const {
  if (IsNull(column)) return std::nullopt;
  return Int(column);
}

std::optional<std::string> Statement::OptText(int column) const {
  if (IsNull(column)) return std::nullopt;
  return Text(column);
}

// IMMEDIATE takes the write lock now rather than at the first write. SQLite does not nest BEGIN,
// so a second Transaction on the same connection throws while one is open.
Transaction::Transaction(Sqlite& db) : db_(db) { db_.Exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  if (!open_) return;
  try {
    db_.Exec("ROLLBACK");
  } catch (...) {
    // A failed statement may have rolled back already.
  }
}

void Transaction::Commit() {
  db_.Exec("COMMIT");
  // Cleared after COMMIT has succeeded; if that throws, the destructor still rolls back.
  open_ = false;
}

}  // namespace services::backend::detail
