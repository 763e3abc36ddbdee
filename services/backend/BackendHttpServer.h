#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "services/backend/BackendService.h"

namespace services::backend {

// The service over HTTP+JSON on loopback:
//   POST /Client/<Operation>  the game's calls, the session ticket in the X-Authorization header;
//   POST /Server/<Operation>  the realtime room server's token check;
//   POST /Admin/<Operation>   reset, seed, currency grants, the clock and failure injection; only when started with
//                             the admin surface and only for callers on this machine;
//   GET  /check               the network monitor's check page, GET /time its web time ("currentFileTime");
//                             a TCP connect to the port is its ping.
// Bad input never changes data or stops the server.
class BackendHttpServer {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: an ephemeral port
    bool admin = false;
    // Off: only the monitor's documents (the embedded default of the game, whose calls stay in process).
    bool clientApi = true;
    int threads = 64;
  };

  static constexpr std::string_view kCheckPage =
      "<!doctype html><html><head><title>backend</title></head><body>online</body></html>";

  BackendHttpServer(std::shared_ptr<BackendService> service, Options options);
  ~BackendHttpServer();
  BackendHttpServer(const BackendHttpServer&) = delete;
  BackendHttpServer& operator=(const BackendHttpServer&) = delete;

  // Binds and serves on a thread; returns the port. Throws std::runtime_error when it cannot bind.
  int Start();
  void Stop();
  bool IsRunning() const;
  int port() const { return port_; }
  std::string Url(std::string_view path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace services::backend
