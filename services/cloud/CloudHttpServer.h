#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace services::cloud {

class RemoteConfigService;
class RealtimeDatabaseService;

// Both cloud services over HTTP+JSON on loopback, for clients in other processes:
//   POST /RemoteConfig/<Operation>, POST /Database/<Operation>              the game's calls;
//   POST /Admin/RemoteConfig/<Operation>, POST /Admin/Database/<Operation>  setting values and failure injection,
//                                             only when started with the admin surface and only from this machine.
// The bodies are the services' own encoded requests and answers; bad input never changes data or stops the server.
class CloudHttpServer {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: an ephemeral port
    bool admin = false;
    int threads = 8;
  };

  static constexpr std::size_t kMaxBodyBytes = 256 * 1024;

  CloudHttpServer(std::shared_ptr<RemoteConfigService> remoteConfig, std::shared_ptr<RealtimeDatabaseService> database,
                  Options options);
  ~CloudHttpServer();
  CloudHttpServer(const CloudHttpServer&) = delete;
  CloudHttpServer& operator=(const CloudHttpServer&) = delete;

  // Binds and serves on a thread; returns the port. Throws std::runtime_error when it cannot bind.
  int Start();
  void Stop();
  int port() const { return port_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace services::cloud
