/*
 * Turns operations on a database path into JSON requests and their answers into typed callbacks. A
 * DatabaseReference is just a path: its asynchronous methods encode it with TreeRequest, send it
 * over the current Context's connection, and decode the answer when the callback runs.
 * TaskOfAnswer settles success or failure first, and the result is read from the body after a
 * success. An empty callback is allowed, and the request is still sent.
 */
#include "services/cloud/RealtimeDatabase.h"

#include <utility>

#include "services/cloud/CloudApp.h"

namespace services::cloud {

namespace {

using nlohmann::json;

CloudTask TaskOfAnswer(const CloudAnswer& answer) {
  CloudTask task;
  // Any status but 200 is a failure, including 0 for no answer, whose empty body leads to the
  // fallback message.
  if (answer.status != 200) {
    task.IsFaulted = true;
    task.Message = CloudApp::ErrorMessage(answer, "The database could not be reached");
  }
  return task;
}

json TreeRequest(const std::string& path) {
  json request = json::object();
  request["path"] = path;
  return request;
}

}  // namespace

std::vector<DataSnapshot> DataSnapshot::Children() const {
  std::vector<DataSnapshot> out;
  // Scalars, null and arrays count as having no children. Object keys come in string order, so
  // "10" precedes "2".
  if (!Value.is_object()) return out;
  for (const auto& [key, value] : Value.items()) out.push_back({key, value});
  return out;
}

DatabaseReference DatabaseReference::Child(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  // An empty path, or one of slashes alone, names this same node. Otherwise "a" with "/b/c" gives
  // "a/b/c", and at the root, whose path is empty, it gives "b/c" with no leading slash.
  if (path.empty()) return *this;
  return DatabaseReference(path_.empty() ? std::string(path) : path_ + "/" + std::string(path));
}

std::string DatabaseReference::Key() const {
  // "a/b/c" gives "c"; a path without a slash is its own key, so the root's key is empty.
  const std::size_t slash = path_.rfind('/');
  return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

void DatabaseReference::RunIncrement(std::int64_t delta,
                                     std::function<void(const CloudTask&, std::optional<std::int64_t>)> done) const {
  json request = TreeRequest(path_);
  request["delta"] = delta;
  CloudApp::Connection().Call(CloudServiceKind::Database, "Increment", request.dump(),
                              [done = std::move(done)](const CloudAnswer& answer) {
                                if (!done) return;
                                const CloudTask task = TaskOfAnswer(answer);
                                std::optional<std::int64_t> value;
                                if (task.Succeeded()) {
                                  const json body = json::parse(answer.body, nullptr, false);
                                  // A success whose body has no integer "value" still reports
                                  // success, but with an empty optional, so callers must check
                                  // both. A number such as 3.0 does not count as an integer.
                                  if (body.is_object() && body.contains("value") && body["value"].is_number_integer()) {
                                    value = body["value"].get<std::int64_t>();
                                  }
                                }
                                done(task, value);
                              });
}

void DatabaseReference::SetValueAsync(json value, std::function<void(const CloudTask&)> done) const {
  json request = TreeRequest(path_);
  request["value"] = std::move(value);
  CloudApp::Connection().Call(CloudServiceKind::Database, "Set", request.dump(),
                              [done = std::move(done)](const CloudAnswer& answer) {
                                if (done) done(TaskOfAnswer(answer));
                              });
}

void DatabaseReference::GetValueAsync(std::function<void(const CloudTask&, const DataSnapshot&)> done) const {
  // The key is copied into the callback because this reference may be gone when the answer
  // arrives.
  CloudApp::Connection().Call(CloudServiceKind::Database, "Get", TreeRequest(path_).dump(),
                              [done = std::move(done), key = Key()](const CloudAnswer& answer) {
                                if (!done) return;
                                const CloudTask task = TaskOfAnswer(answer);
                                // The value starts as null and stays so after a failure or when
                                // the body has no "value". A stored null looks the same, so the
                                // task is what tells a failure apart.
                                DataSnapshot snapshot{key, nullptr};
                                if (task.Succeeded()) {
                                  const json body = json::parse(answer.body, nullptr, false);
                                  if (body.is_object() && body.contains("value")) snapshot.Value = body["value"];
                                }
                                done(task, snapshot);
                              });
}

}  // namespace services::cloud
