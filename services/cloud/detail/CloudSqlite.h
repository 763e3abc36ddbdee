#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace services::cloud::detail {

struct CloudSqliteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One SQLite connection of a cloud store. Values reach SQL only through bound parameters. Not thread safe: the
// service that owns it serialises every use.
class CloudSqlite {
 public:
  // ":memory:" for a private database; a file is opened in WAL mode and held by this process alone.
  explicit CloudSqlite(const std::string& path);
  ~CloudSqlite();
  CloudSqlite(const CloudSqlite&) = delete;
  CloudSqlite& operator=(const CloudSqlite&) = delete;

  void Exec(const char* sql);
  // The schema version kept in the file: written into a new file, compared in an old one (throws on a mismatch).
  void CheckSchemaVersion(int version);
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

class CloudStatement {
 public:
  CloudStatement(CloudSqlite& db, const char* sql);
  ~CloudStatement();
  CloudStatement(const CloudStatement&) = delete;
  CloudStatement& operator=(const CloudStatement&) = delete;

  // Parameters are numbered from 1.
  CloudStatement& Bind(int index, std::int64_t value);
  CloudStatement& Bind(int index, std::string_view value);
  // True while rows come.
  bool Step();
  void Run() {
    while (Step()) {
    }
  }
  std::int64_t Int(int column) const;
  std::string Text(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT; rolled back unless committed.
class CloudTransaction {
 public:
  explicit CloudTransaction(CloudSqlite& db);
  ~CloudTransaction();
  CloudTransaction(const CloudTransaction&) = delete;
  CloudTransaction& operator=(const CloudTransaction&) = delete;
  void Commit();

 private:
  CloudSqlite& db_;
  bool open_ = true;
};

}  // namespace services::cloud::detail
