#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {
class Context;
}

namespace engine::testing {

struct LoopbackRequest {
  std::string path;
  std::map<std::string, std::string> params;
};

struct LoopbackResponse {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain";
  // Sent as the Location header when not empty.
  std::string location{};
};

// An HTTP server on 127.0.0.1 with a port of its own, for tests. Handlers run on the server's threads and may be set
// or replaced at any time; paths without one answer 404.
class LoopbackHttpServer {
 public:
  using Handler = std::function<LoopbackResponse(const LoopbackRequest&)>;

  LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;
  // Stops. Release every blocked handler first: stopping waits for handlers to return.
  ~LoopbackHttpServer();

  void Handle(std::string path, Handler handler);
  // A fixed answer.
  void Serve(std::string path, int status, std::string body, std::string contentType = "text/plain");

  // Binds a free port and serves on a thread; throws std::runtime_error when it cannot.
  void Start();
  void Stop();
  bool IsRunning() const;
  int port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(std::string_view path) const;
  // GETs that reached `path` so far.
  int RequestCount(std::string_view path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

// A loopback port that refuses connections for as long as this lives: bound, never listening, so no other server
// can take it meanwhile.
class ReservedPort {
 public:
  ReservedPort();  // throws std::runtime_error when it cannot bind
  ReservedPort(const ReservedPort&) = delete;
  ReservedPort& operator=(const ReservedPort&) = delete;
  ~ReservedPort();

  int port() const { return port_; }
  std::string Url(std::string_view path) const;

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A loopback port that takes no new connection for as long as this lives: it listens, but its queue is kept full, so
// a connect gets no answer at all (as with a host that drops everything) until it times out.
class SilentPort {
 public:
  SilentPort();  // throws std::runtime_error when it cannot set itself up
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;
  ~SilentPort();

  int port() const { return port_; }
  std::string Url(std::string_view path) const;
  // Blocks until `count` connects to this port wait for their answer, or the bound passes; false then. Reads the
  // kernel's table of TCP sockets, so a test can act while a client is inside its connect.
  bool WaitForConnecting(int count, std::chrono::milliseconds bound = std::chrono::seconds(30)) const;

 private:
  int listener_ = -1;
  int filler_ = -1;
  int port_ = 0;
};

// A one-way latch for handlers that must hold an answer back until the test lets it go.
class Gate {
 public:
  void Open();
  // Blocks until opened or the bound passes; false then.
  bool Wait(std::chrono::milliseconds bound = std::chrono::seconds(30));
  // Counts the threads that have reached Wait, so a test can tell that a request is being held.
  int Waiting() const;
  bool WaitForWaiters(int count, std::chrono::milliseconds bound = std::chrono::seconds(30));

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
  int waiting_ = 0;
};

// Blocks until every HTTP request and ping of `ctx` has answered (its answer is then queued on the dispatcher for
// the next frame), or the bound passes; false then. For the thread hand-off only: step frames for the rest.
bool WaitForNetworkIdle(Context& ctx, std::chrono::milliseconds bound = std::chrono::seconds(30));

}  // namespace engine::testing
