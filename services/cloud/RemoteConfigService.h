#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "services/cloud/CloudTypes.h"

namespace services::cloud {

namespace detail {
class CloudSqlite;
class CloudFaultPlan;
}  // namespace detail

// The remote configuration service: one document of key -> value text per title, stored in SQLite (WAL, one
// transaction per operation), set on the service side and fetched whole by the game. One instance serves every
// Context of a process; calls may come from any thread.
//   Client "Fetch" {"title"} -> {"values": {key: text}}
//   Admin  "SetValues" {"title", "values": {key: text | number | null}} (null removes the key) -> {}
//   Admin  "FailNext" {"operation", "count", "message"} -> {}
class RemoteConfigService {
 public:
  struct Options {
    // ":memory:" for tests; a file keeps the documents between runs.
    std::string databasePath = ":memory:";
  };

  static constexpr int kSchemaVersion = 1;
  static constexpr std::size_t kMaxKeyLength = 256;
  static constexpr std::size_t kMaxValueBytes = 64 * 1024;

  // Throws std::runtime_error for a database it cannot use.
  RemoteConfigService();
  explicit RemoteConfigService(Options options);
  ~RemoteConfigService();
  RemoteConfigService(const RemoteConfigService&) = delete;
  RemoteConfigService& operator=(const RemoteConfigService&) = delete;

  // One encoded call. Never throws: bad input is a 400, an unknown operation a 404.
  CloudAnswer Handle(CloudSurface surface, std::string_view operation, std::string_view body);

  // ---- test and administration API
  // Throws std::invalid_argument for a key or value the service would refuse.
  void SetValue(std::string_view title, std::string_view key, std::string_view value);
  std::map<std::string, std::string> Values(std::string_view title);
  // The next `count` calls of `operation` answer a 503 with `message`.
  void FailNext(std::string operation, int count, std::string message);
  // Fetches answered so far, failed ones included.
  int FetchCount() const;

 private:
  CloudAnswer HandleLocked(CloudSurface surface, std::string_view operation, std::string_view body);
  std::map<std::string, std::string> ValuesLocked(std::string_view title);

  mutable std::mutex mutex_;
  std::unique_ptr<detail::CloudSqlite> db_;
  std::unique_ptr<detail::CloudFaultPlan> faults_;
  int fetches_ = 0;
};

}  // namespace services::cloud
