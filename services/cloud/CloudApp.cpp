/*
 * Gives each Context its connection to the cloud services and delivers answers through that
 * Context's dispatcher. A connection is installed explicitly or built on first use from fresh
 * in-process services. An in-process call runs the service straight away, but its answer goes
 * through PostAnswer, so callers see the same deferred callback as with a remote connection.
 */
#include "services/cloud/CloudApp.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Context.h"
#include "engine/core/PerContext.h"
#include "services/cloud/RealtimeDatabaseService.h"
#include "services/cloud/RemoteConfigService.h"

namespace services::cloud {

namespace {

engine::PerContext<std::shared_ptr<ICloudConnection>> cloudConnectionSlot;

}  // namespace

InProcessCloudConnection::InProcessCloudConnection(std::shared_ptr<RemoteConfigService> remoteConfig,
                                                   std::shared_ptr<RealtimeDatabaseService> database,
                                                   std::string titleId)
    : remoteConfig_(std::move(remoteConfig)), database_(std::move(database)), titleId_(std::move(titleId)) {}

void InProcessCloudConnection::Call(CloudServiceKind service, const std::string& operation, std::string body,
                                    std::function<void(const CloudAnswer&)> done) {
  CloudAnswer answer = service == CloudServiceKind::RemoteConfig
                           ? remoteConfig_->Handle(CloudSurface::Client, operation, body)
                           : database_->Handle(CloudSurface::Client, operation, body);
  // The service has already done its work at this point; just the callback waits for the
  // dispatcher.
  CloudApp::PostAnswer(std::move(done), std::move(answer));
}

void CloudApp::Install(std::shared_ptr<ICloudConnection> connection) { *cloudConnectionSlot = std::move(connection); }

std::shared_ptr<ICloudConnection> CloudApp::DefaultInstance() {
  // A reference into the slot, so the assignment below stores the new connection and later calls
  // in this Context find the same services and data.
  std::shared_ptr<ICloudConnection>& connection = *cloudConnectionSlot;
  if (!connection) {
    connection = std::make_shared<InProcessCloudConnection>(std::make_shared<RemoteConfigService>(),
                                                            std::make_shared<RealtimeDatabaseService>(),
                                                            kLocalTitle);
  }
  return connection;
}

// The temporary shared pointer ends with this statement and the slot keeps the object alive. Don't
// hold the reference across an Install, which may destroy the connection.
ICloudConnection& CloudApp::Connection() { return *DefaultInstance(); }

void CloudApp::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  // The status is read now, so a change made before the callback runs is not reported by it.
  const DependencyStatus status = Connection().Dependencies();
  engine::Context::Current().GetDispatcher().Post(
      [done = std::move(done), status] {
        if (done) done(status);
      },
      kChannel);
}

void CloudApp::PostAnswer(std::function<void(const CloudAnswer&)> done, CloudAnswer answer) {
  engine::Context::Current().GetDispatcher().Post(
      [done = std::move(done), answer = std::move(answer)] {
        if (done) done(answer);
      },
      kChannel);
}

std::string CloudApp::ErrorMessage(const CloudAnswer& answer, const std::string& fallback) {
  // Parsing with exceptions off turns malformed text, such as the empty body of a status 0 answer,
  // into a value that is not an object, and the fallback is used. The same happens for a missing,
  // non-string or empty message.
  const nlohmann::json body = nlohmann::json::parse(answer.body, nullptr, false);
  if (body.is_object()) {
    auto it = body.find("message");
    if (it != body.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) return it->get<std::string>();
  }
  return fallback;
}

}  // namespace services::cloud
