#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "services/cloud/CloudTypes.h"

namespace services::cloud {

namespace detail {
class CloudSqlite;
class CloudFaultPlan;
}  // namespace detail

// The realtime database: a tree of text keys whose leaves are integers, addressed by paths of keys joined with
// "/" ("" is the root). Stored in SQLite one row per leaf (WAL, one transaction per operation). One instance
// serves every Context of a process; calls may come from any thread.
//   Client "Increment" {"path", "delta"} -> {"value"}: the leaf becomes its integer plus delta, or delta when
//          nothing is there; one atomic step, so concurrent increments never lose one. A path that holds a subtree
//          is refused (409).
//   Client "Set" {"path", "value": tree | integer | null} -> {}: replaces the whole subtree (null removes it).
//   Client "Get" {"path"} -> {"value": tree | integer | null}.
//   Admin  "FailNext" {"operation", "count", "message"} -> {}
class RealtimeDatabaseService {
 public:
  struct Options {
    std::string databasePath = ":memory:";
  };

  static constexpr int kSchemaVersion = 1;
  static constexpr std::size_t kMaxKeyBytes = 768;
  static constexpr int kMaxDepth = 32;
  static constexpr std::size_t kMaxLeavesPerWrite = 10'000;
  static constexpr std::int64_t kMaxDelta = 1'000'000'000;

  RealtimeDatabaseService();
  explicit RealtimeDatabaseService(Options options);
  ~RealtimeDatabaseService();
  RealtimeDatabaseService(const RealtimeDatabaseService&) = delete;
  RealtimeDatabaseService& operator=(const RealtimeDatabaseService&) = delete;

  CloudAnswer Handle(CloudSurface surface, std::string_view operation, std::string_view body);

  // The keys of a path, or none when a key is empty or holds one of . # $ [ ] or a control character.
  static std::optional<std::vector<std::string>> SplitPath(std::string_view path);

  // ---- test and administration API
  // The value at the path (as Get answers it).
  nlohmann::json Read(std::string_view path);
  void FailNext(std::string operation, int count, std::string message);

 private:
  CloudAnswer HandleLocked(CloudSurface surface, std::string_view operation, std::string_view body);
  nlohmann::json ReadLocked(const std::string& path);

  std::mutex mutex_;
  std::unique_ptr<detail::CloudSqlite> db_;
  std::unique_ptr<detail::CloudFaultPlan> faults_;
};

}  // namespace services::cloud
