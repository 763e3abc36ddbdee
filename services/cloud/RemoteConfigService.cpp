/*
 * Stores configuration texts per title in one SQLite table and answers JSON requests for them.
 * Handle takes the mutex, turns exceptions into a 500 answer and passes the request to
 * HandleLocked, which serves Fetch to clients and SetValues and FailNext to administration.
 * SetValue builds an Admin request and goes through Handle, so it meets the same checks. Reads by
 * Fetch and by Values meet in ValuesLocked, which needs the mutex held. The fault plan and the
 * fetch counter are guarded by that mutex too.
 */
#include "services/cloud/RemoteConfigService.h"

#include <optional>
#include <stdexcept>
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

constexpr std::size_t kMaxTitleLength = 64;

// Compares ASCII ranges directly, so the result does not change with the locale, and a letter
// outside ASCII is refused.
bool ValidConfigKey(std::string_view key) {
  if (key.empty() || key.size() > RemoteConfigService::kMaxKeyLength) return false;
  for (char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool ValidConfigTitle(std::string_view title) { return !title.empty() && title.size() <= kMaxTitleLength; }

CloudAnswer BadConfigInput(std::string_view message) { return CloudErrorAnswer(400, "InvalidParams", message); }

// A number is kept as the text it was sent as, so that the game reads back exactly what was set.
std::optional<std::string> ConfigValueText(const json& value) {
  // Strings are taken as they are, because dump would put quotes around them. The number 5 becomes
  // "5" and true becomes "true"; null, arrays and objects have no text.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number() || value.is_boolean()) return value.dump();
  return std::nullopt;
}

}  // namespace

RemoteConfigService::RemoteConfigService(Options options)
    : db_(std::make_unique<detail::CloudSqlite>(options.databasePath)),
      faults_(std::make_unique<detail::CloudFaultPlan>()) {
  db_->CheckSchemaVersion(kSchemaVersion);
  // The primary key on title and key is also what the ON CONFLICT clause of SetValues depends on.
  db_->Exec(
      "CREATE TABLE IF NOT EXISTS config_values ("
      " title TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY (title, key))");
}

RemoteConfigService::RemoteConfigService() : RemoteConfigService(Options{}) {}

// Placed where CloudSqlite and CloudFaultPlan are complete types, as their deletion requires.
RemoteConfigService::~RemoteConfigService() = default;

CloudAnswer RemoteConfigService::Handle(CloudSurface surface, std::string_view operation, std::string_view body) {
  std::lock_guard lock(mutex_);
  try {
    return HandleLocked(surface, operation, body);
  } catch (const std::exception&) {
    return CloudErrorAnswer(500, "InternalError", "The service could not complete the call");
  }
}

CloudAnswer RemoteConfigService::HandleLocked(CloudSurface surface, std::string_view operation,
                                              std::string_view body) {
  const json request = json::parse(body, nullptr, false);
  if (request.is_discarded() || !request.is_object()) return BadConfigInput("The request is not a JSON object");
  const std::string op(operation);
  if (surface == CloudSurface::Client && op == "Fetch") {
    // Counted before the fault and the title check, so failed and refused fetches are included.
    ++fetches_;
    // Comes before the title check, so a fetch with a bad title still uses up a planned fault.
    if (std::optional<std::string> failure = faults_->Take(op)) {
      return CloudErrorAnswer(503, "ServiceUnavailable", *failure);
    }
    auto title = request.find("title");
    if (title == request.end() || !title->is_string() || !ValidConfigTitle(title->get_ref<const std::string&>())) {
      return BadConfigInput("title must be a text of 1 to 64 characters");
    }
    json values = json::object();
    // A title without stored values gives an empty object and status 200, not an error.
    for (const auto& [key, value] : ValuesLocked(title->get_ref<const std::string&>())) values[key] = value;
    json answer = json::object();
    answer["values"] = std::move(values);
    return {200, answer.dump()};
  }
  if (surface == CloudSurface::Admin && op == "SetValues") {
    auto title = request.find("title");
    auto values = request.find("values");
    if (title == request.end() || !title->is_string() || !ValidConfigTitle(title->get_ref<const std::string&>())) {
      return BadConfigInput("title must be a text of 1 to 64 characters");
    }
    if (values == request.end() || !values->is_object()) return BadConfigInput("values must be an object");
    // This first pass checks each entry before anything is written, so one bad value refuses the
    // whole request. A null value means removal and needs no text, but its key must be valid all
    // the same.
    for (const auto& [key, value] : values->items()) {
      if (!ValidConfigKey(key)) return BadConfigInput("a key holds letters, digits and _ only");
      if (value.is_null()) continue;
      const std::optional<std::string> text = ConfigValueText(value);
      if (!text || text->size() > kMaxValueBytes) return BadConfigInput("a value must be a text or a number");
    }
    CloudTransaction tx(*db_);
    // Merges into what is stored: with a = "1" in the table, {"b": 2, "a": null} removes a, adds b
    // = "2" and leaves other keys alone. Removing a key that is not there does nothing.
    for (const auto& [key, value] : values->items()) {
      if (value.is_null()) {
        CloudStatement(*db_, "DELETE FROM config_values WHERE title = ?1 AND key = ?2")
            .Bind(1, title->get_ref<const std::string&>())
            .Bind(2, key)
            .Run();
        continue;
      }
      // Inserts or overwrites in one statement. ConfigValueText can be dereferenced below because
      // the first pass refused each value without a text.
      CloudStatement(*db_,
                     "INSERT INTO config_values (title, key, value) VALUES (?1, ?2, ?3)"
                     " ON CONFLICT (title, key) DO UPDATE SET value = excluded.value")
          .Bind(1, title->get_ref<const std::string&>())
          .Bind(2, key)
          .Bind(3, *ConfigValueText(value))
          .Run();
    }
    tx.Commit();
    return {200, "{}"};
  }
  if (surface == CloudSurface::Admin && op == "FailNext") {
    auto name = request.find("operation");
    auto count = request.find("count");
    if (name == request.end() || !name->is_string() || count == request.end() || !count->is_number_integer()) {
      return BadConfigInput("operation and count are required");
    }
    // A missing message becomes "Failed"; one that is not a text makes `value` throw, which Handle
    // answers with 500.
    faults_->Add(name->get<std::string>(), count->get<int>(), request.value("message", std::string("Failed")));
    return {200, "{}"};
  }
  // Also reached when a known operation comes from the wrong surface, such as SetValues from a
  // client.
  return CloudErrorAnswer(404, "NotFound", "No such operation");
}

// Must not be called with the mutex held, since Handle locks it. The value is sent as a JSON
// string, so "007" is stored unchanged. Any answer but 200 is thrown as invalid_argument, a
// failure of the store included.
void RemoteConfigService::SetValue(std::string_view title, std::string_view key, std::string_view value) {
  json values = json::object();
  values[std::string(key)] = std::string(value);
  json request = json::object();
  request["title"] = title;
  request["values"] = std::move(values);
  const CloudAnswer answer = Handle(CloudSurface::Admin, "SetValues", request.dump());
  if (answer.status != 200) throw std::invalid_argument("RemoteConfigService::SetValue: " + answer.body);
}

std::map<std::string, std::string> RemoteConfigService::Values(std::string_view title) {
  std::lock_guard lock(mutex_);
  return ValuesLocked(title);
}

// Expects the mutex to be held; Values is the variant that takes it. The title is not checked, so
// an unknown or overlong one simply finds no rows.
std::map<std::string, std::string> RemoteConfigService::ValuesLocked(std::string_view title) {
  std::map<std::string, std::string> out;
  CloudStatement read(*db_, "SELECT key, value FROM config_values WHERE title = ?1 ORDER BY key");
  read.Bind(1, title);
  while (read.Step()) out.emplace(read.Text(0), read.Text(1));
  return out;
}

// Adds to the plan that the Admin operation fills. Of the operations here only Fetch consults it.
void RemoteConfigService::FailNext(std::string operation, int count, std::string message) {
  std::lock_guard lock(mutex_);
  faults_->Add(std::move(operation), count, std::move(message));
}

int RemoteConfigService::FetchCount() const {
  // Handle may be raising the counter on another thread, so reading it takes the lock as well.
  std::lock_guard lock(mutex_);
  return fetches_;
}

}  // namespace services::cloud
