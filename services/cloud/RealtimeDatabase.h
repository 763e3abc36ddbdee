#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/cloud/CloudTypes.h"

namespace services::cloud {

// What a read found at one place of the tree: an integer, a tree of them, or nothing (null).
struct DataSnapshot {
  std::string Key;
  nlohmann::json Value;

  bool Exists() const { return !Value.is_null(); }
  // The children of a tree, in key order; none for a leaf or nothing.
  std::vector<DataSnapshot> Children() const;
};

// A place in the realtime database of the current Context's connection. Every completion arrives later on the
// main thread (channel CloudApp::kChannel); a write whose caller does not wait passes no callback.
class DatabaseReference {
 public:
  // The root.
  DatabaseReference() = default;

  // `path` may hold several keys joined with "/".
  DatabaseReference Child(std::string_view path) const;
  // The last key; empty at the root.
  std::string Key() const;
  const std::string& Path() const { return path_; }

  // One atomic step on the service: the stored integer plus `delta`, or `delta` when nothing is stored.
  // `newValue` is set on success.
  void RunIncrement(std::int64_t delta,
                    std::function<void(const CloudTask&, std::optional<std::int64_t> newValue)> done = {}) const;
  // Replaces the subtree here; null removes it.
  void SetValueAsync(nlohmann::json value, std::function<void(const CloudTask&)> done = {}) const;
  void GetValueAsync(std::function<void(const CloudTask&, const DataSnapshot&)> done) const;

 private:
  explicit DatabaseReference(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

class RealtimeDatabase {
 public:
  static DatabaseReference RootReference() { return {}; }
  static DatabaseReference GetReference(std::string_view path) { return RootReference().Child(path); }
};

}  // namespace services::cloud
