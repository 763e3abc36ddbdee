#pragma once

#include <filesystem>
#include <memory>

namespace services::cloud {
class RemoteConfigService;
class RealtimeDatabaseService;
}  // namespace services::cloud

namespace content::backend {

// Remote configuration and the realtime database in this process, their stores in the data folder (in memory
// when it is empty), installed for the current Context under the build's title; undone when it goes.
class EmbeddedCloud {
 public:
  explicit EmbeddedCloud(const std::filesystem::path& dataDir);
  ~EmbeddedCloud();
  EmbeddedCloud(const EmbeddedCloud&) = delete;
  EmbeddedCloud& operator=(const EmbeddedCloud&) = delete;

  bool IsRunning() const { return remoteConfig_ != nullptr; }
  // Serves the current Context as well (another player's client in this process); StopServing there undoes it.
  void Serve();
  static void StopServing();
  // The services themselves, for tests and tools: null when they did not start.
  services::cloud::RemoteConfigService* RemoteConfig() const { return remoteConfig_.get(); }
  services::cloud::RealtimeDatabaseService* Database() const { return database_.get(); }

 private:
  std::shared_ptr<services::cloud::RemoteConfigService> remoteConfig_;
  std::shared_ptr<services::cloud::RealtimeDatabaseService> database_;
};

}  // namespace content::backend
