#pragma once

#include <functional>
#include <memory>
#include <string>

#include "services/cloud/CloudTypes.h"

namespace services::cloud {

class RemoteConfigService;
class RealtimeDatabaseService;

enum class CloudServiceKind { RemoteConfig, Database };

// How one Context reaches the cloud services.
class ICloudConnection {
 public:
  virtual ~ICloudConnection() = default;
  // Sends one encoded call; `done` runs exactly once, later, on the main thread through the dispatcher of the
  // Context that called (channel CloudApp::kChannel), never inside this call.
  virtual void Call(CloudServiceKind service, const std::string& operation, std::string body,
                    std::function<void(const CloudAnswer&)> done) = 0;
  // The title whose remote configuration this device reads.
  virtual std::string TitleId() const = 0;
  // What the dependency check reports on this device.
  virtual DependencyStatus Dependencies() const { return DependencyStatus::Available; }
};

// The services in this process: the call runs the service at once, as a server would when the request reaches it,
// and its answer is delivered on a later frame.
class InProcessCloudConnection final : public ICloudConnection {
 public:
  InProcessCloudConnection(std::shared_ptr<RemoteConfigService> remoteConfig,
                           std::shared_ptr<RealtimeDatabaseService> database, std::string titleId);

  void Call(CloudServiceKind service, const std::string& operation, std::string body,
            std::function<void(const CloudAnswer&)> done) override;
  std::string TitleId() const override { return titleId_; }
  DependencyStatus Dependencies() const override { return status_; }

  // A device whose services are not ready.
  void SetDependencyStatus(DependencyStatus status) { status_ = status; }
  RemoteConfigService& RemoteConfig() const { return *remoteConfig_; }
  RealtimeDatabaseService& Database() const { return *database_; }

 private:
  std::shared_ptr<RemoteConfigService> remoteConfig_;
  std::shared_ptr<RealtimeDatabaseService> database_;
  std::string titleId_;
  DependencyStatus status_ = DependencyStatus::Available;
};

// The cloud application of the current Context: its connection and the dependency check that comes before any
// use of remote configuration or the database.
class CloudApp {
 public:
  static constexpr const char* kChannel = "cloud";
  // The title of a Context that installed no connection.
  static constexpr const char* kLocalTitle = "local";

  // Replaces the current Context's connection; null restores its own private services (in memory, empty).
  static void Install(std::shared_ptr<ICloudConnection> connection);
  static ICloudConnection& Connection();
  // The default application object: the current connection.
  static std::shared_ptr<ICloudConnection> DefaultInstance();
  // The status arrives later on the main thread.
  static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);

  // Delivers an answer through the current Context's dispatcher.
  static void PostAnswer(std::function<void(const CloudAnswer&)> done, CloudAnswer answer);
  // The message of an encoded error, or `fallback` when it has none.
  static std::string ErrorMessage(const CloudAnswer& answer, const std::string& fallback);
};

}  // namespace services::cloud
