#pragma once

#include <filesystem>
#include <memory>

namespace services::backend {
class BackendService;
class BackendHttpServer;
}  // namespace services::backend

namespace services::realtime {
class IRealtimeAuthenticator;
}

namespace content::backend {

class EmbeddedCloud;

// The game's backend when no server is named: the service in this process with its database in the data folder
// (a later run finds the same accounts), and a loopback listener that answers the network monitor's check page,
// ping and web time, so that the game contacts no host outside the machine. The realtime service in this process
// checks its logins with it. Remote configuration and the realtime database run beside it. Made for the current
// Context after it is set up and before it boots; undone before it goes.
class EmbeddedBackend {
 public:
  // An empty folder keeps the database in memory.
  explicit EmbeddedBackend(const std::filesystem::path& dataDir);
  ~EmbeddedBackend();
  EmbeddedBackend(const EmbeddedBackend&) = delete;
  EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

  bool IsRunning() const { return service_ != nullptr; }
  // Serves the current Context as well: another player's client in this process, with its own sign-in. Undo it
  // with StopServing in that Context before this goes.
  void Serve();
  static void StopServing();
  // The check of a realtime login against this backend's tokens; null when the backend did not start.
  std::shared_ptr<services::realtime::IRealtimeAuthenticator> RealtimeAuthenticator() const { return realtimeCheck_; }
  const EmbeddedCloud& Cloud() const { return *cloud_; }

 private:
  std::shared_ptr<services::backend::BackendService> service_;
  std::shared_ptr<services::realtime::IRealtimeAuthenticator> realtimeCheck_;
  std::unique_ptr<services::backend::BackendHttpServer> monitor_;
  std::unique_ptr<EmbeddedCloud> cloud_;
};

}  // namespace content::backend
