/*
 * Serves a tree of integers from one SQLite table with a row per leaf, keyed by its joined path; a
 * branch has no row and exists only through the leaves below it. Handle takes the mutex and passes
 * the JSON request to HandleLocked, which checks it, brings the path to one spelling and then
 * reads through ReadLocked or writes inside a transaction. Reading relies on the writes to keep a
 * leaf from having other leaves below it. Planned faults sit behind the same mutex, and the
 * methods ending in Locked expect their caller to hold it.
 */
#include "services/cloud/RealtimeDatabaseService.h"

#include <cstdint>
#include <utility>

#include <nlohmann/json.hpp>

#include "services/cloud/detail/CloudFaults.h"
#include "services/cloud/detail/CloudSqlite.h"

namespace services::cloud {

namespace {

using nlohmann::json;
using detail::CloudErrorAnswer;
using detail::CloudStatement;
using detail::CloudTransaction;

CloudAnswer BadTreeInput(std::string_view message) { return CloudErrorAnswer(400, "InvalidParams", message); }

// Joins only the first `count` keys, which is how the writes name the places above a path: keys a,
// b, c with count 2 give "a/b", and count 0 gives the root's empty path.
std::string JoinTreePath(const std::vector<std::string>& keys, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += '/';
    out += keys[i];
  }
  return out;
}

// Leaves of a subtree as (path, value) rows; false when the tree is not integers under valid keys.
bool FlattenTree(const json& value, const std::string& path, int depth, std::vector<std::pair<std::string, std::int64_t>>& out) {
  if (value.is_number_integer()) {
    // Past the signed range the number would come out as another one.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return false;
    out.emplace_back(path, value.get<std::int64_t>());
    // Checked after adding, so exactly 10000 leaves pass and the next one stops the whole walk.
    return out.size() <= RealtimeDatabaseService::kMaxLeavesPerWrite;
  }
  // Texts, booleans, arrays and fractions end here, as they are neither integers nor objects.
  // `depth` counts the keys from the root, so an integer may sit at depth 32 but an object there
  // may not.
  if (!value.is_object() || depth >= RealtimeDatabaseService::kMaxDepth) return false;
  for (const auto& [key, child] : value.items()) {
    const auto keys = RealtimeDatabaseService::SplitPath(key);
    if (!keys || keys->size() != 1) return false;
    // A null child stores no row, the same as leaving it out. Its key has been checked by then, so
    // a null under a bad key still refuses the write.
    if (child.is_null()) continue;
    // Below the root the key stands alone; joining it to the empty path would store "/a" where
    // lookups ask for "a".
    if (!FlattenTree(child, path.empty() ? key : path + "/" + key, depth + 1, out)) return false;
  }
  return true;
}

}  // namespace

RealtimeDatabaseService::RealtimeDatabaseService(Options options)
    : db_(std::make_unique<detail::CloudSqlite>(options.databasePath)),
      faults_(std::make_unique<detail::CloudFaultPlan>()) {
  // The version is checked before the table is touched. IF NOT EXISTS lets an existing database
  // file be opened again with its rows.
  db_->CheckSchemaVersion(kSchemaVersion);
  db_->Exec("CREATE TABLE IF NOT EXISTS tree_leaves (path TEXT PRIMARY KEY, value INTEGER NOT NULL)");
}

RealtimeDatabaseService::RealtimeDatabaseService() : RealtimeDatabaseService(Options{}) {}

// Defined here because the header only forward-declares CloudSqlite and CloudFaultPlan, and
// unique_ptr needs the complete types to delete them.
RealtimeDatabaseService::~RealtimeDatabaseService() = default;

// Slashes at either end are dropped, so "/a/b/" gives a and b, while "a//b" has an empty key and
// gives none. The root gives an empty list, which callers must tell apart from nullopt, the answer
// for a bad path.
std::optional<std::vector<std::string>> RealtimeDatabaseService::SplitPath(std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::vector<std::string> keys;
  if (path.empty()) return keys;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find('/', start);
    const std::string_view key = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (key.empty() || key.size() > kMaxKeyBytes) return std::nullopt;
    for (char c : key) {
      const auto u = static_cast<unsigned char>(c);
      // The comparison uses the unsigned byte: where char is signed, the bytes of non-ASCII UTF-8
      // text would be negative and fall under 0x20, and such keys would be refused.
      if (u < 0x20 || u == 0x7f || c == '.' || c == '#' || c == '$' || c == '[' || c == ']') return std::nullopt;
    }
    keys.emplace_back(key);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (static_cast<int>(keys.size()) > kMaxDepth) return std::nullopt;
  return keys;
}

// The lock covers the whole operation, so reads and writes of different threads don't interleave.
// Exceptions from the store or from JSON access become a 500 answer and don't reach the caller.
CloudAnswer RealtimeDatabaseService::Handle(CloudSurface surface, std::string_view operation, std::string_view body) {
  std::lock_guard lock(mutex_);
  try {
    return HandleLocked(surface, operation, body);
  } catch (const std::exception&) {
    return CloudErrorAnswer(500, "InternalError", "The service could not complete the call");
  }
}

CloudAnswer RealtimeDatabaseService::HandleLocked(CloudSurface surface, std::string_view operation,
                                                  std::string_view body) {
  // With exceptions turned off, a broken body comes back as a discarded value and is answered with
  // 400; a thrown parse error would have ended as a 500 in Handle.
  const json request = json::parse(body, nullptr, false);
  if (request.is_discarded() || !request.is_object()) return BadTreeInput("The request is not a JSON object");
  const std::string op(operation);
  if (surface == CloudSurface::Admin && op == "FailNext") {
    auto name = request.find("operation");
    auto count = request.find("count");
    if (name == request.end() || !name->is_string() || count == request.end() || !count->is_number_integer()) {
      return BadTreeInput("operation and count are required");
    }
    faults_->Add(name->get<std::string>(), count->get<int>(), request.value("message", std::string("Failed")));
    return {200, "{}"};
  }
  if (surface != CloudSurface::Client || (op != "Increment" && op != "Set" && op != "Get")) {
    return CloudErrorAnswer(404, "NotFound", "No such operation");
  }
  auto pathField = request.find("path");
  if (pathField == request.end() || !pathField->is_string()) return BadTreeInput("path must be a text");
  const std::optional<std::vector<std::string>> keys = SplitPath(pathField->get_ref<const std::string&>());
  if (!keys) return BadTreeInput("a key of the path is empty or holds . # $ [ ] or a control character");
  // Taken after the path check, so a request with a bad path does not use up a planned fault. One
  // with a bad delta or value does, since those are checked later.
  if (std::optional<std::string> failure = faults_->Take(op)) {
    return CloudErrorAnswer(503, "ServiceUnavailable", *failure);
  }
  // Rebuilt from the keys so that "/a/b/" and "a/b" reach the same row.
  const std::string path = JoinTreePath(*keys, keys->size());

  if (op == "Get") {
    json answer = json::object();
    answer["value"] = ReadLocked(path);
    return {200, answer.dump()};
  }

  // Both writes turn every leaf above the path into a branch, as writing a child of a leaf does.
  auto dropLeavesAbove = [&] {
    // Stops before the full path: for a/b/c it deletes "a" and "a/b". With one key or none there
    // is nothing above to delete.
    for (std::size_t n = 1; n < keys->size(); ++n) {
      CloudStatement(*db_, "DELETE FROM tree_leaves WHERE path = ?1").Bind(1, JoinTreePath(*keys, n)).Run();
    }
  };
  // Paths below P sort in [P + "/", P + "0"): '0' is the character after '/'.
  const std::string below = path + "/";
  // For "a" the range holds "a/b" and "a/b/c" but not "a" itself, "ab" or "a-b", so siblings that
  // share a prefix stay untouched. The range does not describe the root, which the code below
  // handles apart.
  const std::string past = path + "0";

  if (op == "Increment") {
    auto delta = request.find("delta");
    if (keys->empty()) return BadTreeInput("the root cannot be incremented");
    if (delta == request.end() || !delta->is_number_integer()) return BadTreeInput("delta must be an integer");
    // Tested before the signed read: 18446744073709551615 would turn into -1 there and pass the
    // range check.
    if (delta->is_number_unsigned() && delta->get<std::uint64_t>() > static_cast<std::uint64_t>(kMaxDelta)) {
      return BadTreeInput("delta is out of range");
    }
    const std::int64_t d = delta->get<std::int64_t>();
    if (d > kMaxDelta || d < -kMaxDelta) return BadTreeInput("delta is out of range");
    CloudTransaction tx(*db_);
    // One row below the path is enough to show that it is a branch, and a branch cannot be counted
    // up. The check comes before the first change.
    CloudStatement branch(*db_, "SELECT 1 FROM tree_leaves WHERE path >= ?1 AND path < ?2 LIMIT 1");
    branch.Bind(1, below).Bind(2, past);
    if (branch.Step()) return CloudErrorAnswer(409, "NotANumber", "The value at the path is not a number");
    dropLeavesAbove();
    // In the update `value` is the stored number and `excluded.value` the delta, so 5 with delta 3
    // returns 8. The bounds are plus and minus 2^62. When the sum falls outside them the update is
    // skipped and RETURNING yields no row, which the Step below reports as OutOfRange.
    CloudStatement add(*db_,
                       "INSERT INTO tree_leaves (path, value) VALUES (?1, ?2)"
                       " ON CONFLICT (path) DO UPDATE SET value = value + excluded.value"
                       " WHERE value + excluded.value BETWEEN -4611686018427387904 AND 4611686018427387904"
                       " RETURNING value");
    add.Bind(1, path).Bind(2, d);
    if (!add.Step()) return CloudErrorAnswer(409, "OutOfRange", "The count would leave the range of the store");
    const std::int64_t value = add.Int(0);
    add.Run();
    tx.Commit();
    json answer = json::object();
    answer["value"] = value;
    return {200, answer.dump()};
  }

  // Set
  auto value = request.find("value");
  if (value == request.end()) return BadTreeInput("value is required");
  std::vector<std::pair<std::string, std::int64_t>> leaves;
  // An explicit null skips the flattening and leaves `leaves` empty, so the write only deletes; an
  // empty object ends the same way. A missing value was refused above, so it can't remove data by
  // accident.
  if (!value->is_null() && !FlattenTree(*value, path, static_cast<int>(keys->size()), leaves)) {
    return BadTreeInput("value must be integers under valid keys, at most 10000 of them");
  }
  // FlattenTree accepts a lone integer at the root and would give it a row with an empty path,
  // which is not a place that can hold a leaf.
  if (keys->empty() && value->is_number_integer()) return BadTreeInput("the root holds a tree");
  CloudTransaction tx(*db_);
  if (keys->empty()) {
    db_->Exec("DELETE FROM tree_leaves");
  } else {
    // Clears the leaf at the path and the subtree below it, since either may be there. The inserts
    // that follow can then be plain ones.
    CloudStatement(*db_, "DELETE FROM tree_leaves WHERE path = ?1 OR (path >= ?2 AND path < ?3)")
        .Bind(1, path)
        .Bind(2, below)
        .Bind(3, past)
        .Run();
    dropLeavesAbove();
  }
  for (const auto& [leafPath, leafValue] : leaves) {
    CloudStatement(*db_, "INSERT INTO tree_leaves (path, value) VALUES (?1, ?2)").Bind(1, leafPath).Bind(2, leafValue).Run();
  }
  tx.Commit();
  return {200, "{}"};
}

// Gives the integer at a leaf, a nested object for a branch, or null when no row matches. The
// caller must hold the mutex.
json RealtimeDatabaseService::ReadLocked(const std::string& path) {
  if (!path.empty()) {
    CloudStatement leaf(*db_, "SELECT value FROM tree_leaves WHERE path = ?1");
    leaf.Bind(1, path);
    if (leaf.Step()) return leaf.Int(0);
  }
  const std::string below = path.empty() ? std::string() : path + "/";
  CloudStatement rows(*db_, path.empty() ? "SELECT path, value FROM tree_leaves"
                                         : "SELECT path, value FROM tree_leaves WHERE path >= ?1 AND path < ?2");
  if (!path.empty()) rows.Bind(1, below).Bind(2, path + "0");
  json tree;
  while (rows.Step()) {
    // Cuts the asked path off: reading "a", the row "a/b/c" leaves "b/c" and becomes {"b": {"c":
    // value}}.
    const std::string rest = rows.Text(0).substr(below.size());
    json* node = &tree;
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = rest.find('/', start);
      const std::string key = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
      // A node just made by operator[] is null and has to become an object before the next key
      // goes in. An integer here would be overwritten, hence the rule that leaves have nothing
      // below them.
      if (!node->is_object()) *node = json::object();
      node = &(*node)[key];
      if (end == std::string::npos) break;
      start = end + 1;
    }
    *node = rows.Int(1);
  }
  return tree;
}

// Takes the mutex itself, so code that already holds it must call ReadLocked. A bad path reads as
// null, just like an empty place.
json RealtimeDatabaseService::Read(std::string_view path) {
  std::lock_guard lock(mutex_);
  const std::optional<std::vector<std::string>> keys = SplitPath(path);
  if (!keys) return nullptr;
  return ReadLocked(JoinTreePath(*keys, keys->size()));
}

// Fills the same plan as the Admin operation. The name is matched against the operation as Handle
// receives it, such as "Increment".
void RealtimeDatabaseService::FailNext(std::string operation, int count, std::string message) {
  std::lock_guard lock(mutex_);
  faults_->Add(std::move(operation), count, std::move(message));
}

}  // namespace services::cloud
