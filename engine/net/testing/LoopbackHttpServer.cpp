/*
 * Gives network tests local peers with known behaviour: an HTTP server with replaceable handlers,
 * a port that refuses connections, a port that leaves them unanswered, and a name resolver that
 * can be held back. The server's thread and the test share the handler and count maps under one
 * mutex. Gate is the latch between threads: one side waits in it, while the other watches for
 * arrivals and then opens it. HeldResolver is built on such a gate, and WaitForNetworkIdle passes
 * the wait on to the Context's NetWorkers.
 */
#include "engine/net/testing/LoopbackHttpServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "engine/core/Context.h"
#include "engine/net/NetWorkers.h"
#include "engine/net/testing/HeldResolver.h"

namespace engine::testing {

// Lives on the heap, so the request callback and the server thread can hold a plain pointer to it.
// The mutex guards both maps; std::less<> lets counts be searched by string_view without building
// a string.
struct LoopbackHttpServer::Impl {
  httplib::Server server;
  std::thread thread;
  mutable std::mutex mutex;
  std::map<std::string, Handler, std::less<>> handlers;
  std::map<std::string, int, std::less<>> counts;
};

LoopbackHttpServer::LoopbackHttpServer() : impl_(std::make_unique<Impl>()) {
  Impl* impl = impl_.get();
  impl->server.Get(".*", [impl](const httplib::Request& req, httplib::Response& res) {
    Handler handler;
    {
      std::lock_guard lock(impl->mutex);
      // Counted before the handler is looked up or run, so the count includes requests that get a
      // 404 and ones whose handler is still blocked.
      ++impl->counts[req.path];
      // Copied so that it runs outside the lock. A handler may block on a Gate, and holding the
      // mutex meanwhile would stall Handle, RequestCount and other requests.
      if (auto it = impl->handlers.find(req.path); it != impl->handlers.end()) handler = it->second;
    }
    if (!handler) {
      res.status = 404;
      res.set_content("Not Found", "text/plain");
      return;
    }
    LoopbackRequest request;
    request.path = req.path;
    // The target map holds one value per key and emplace does not overwrite, so for "a=1&a=2" the
    // handler sees a single value, the first one met.
    for (const auto& [key, value] : req.params) request.params.emplace(key, value);
    LoopbackResponse response = handler(request);
    res.status = response.status;
    if (!response.location.empty()) res.set_header("Location", response.location);
    res.set_content(response.body, response.contentType.c_str());
  });
}

LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

void LoopbackHttpServer::Handle(std::string path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->handlers[std::move(path)] = std::move(handler);
}

void LoopbackHttpServer::Serve(std::string path, int status, std::string body, std::string contentType) {
  Handle(std::move(path), [status, body = std::move(body), contentType = std::move(contentType)](const LoopbackRequest&) {
    return LoopbackResponse{status, body, contentType};
  });
}

void LoopbackHttpServer::Start() {
  // A second call while the thread exists does nothing, so the port stays the same.
  if (impl_->thread.joinable()) return;
  port_ = impl_->server.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("LoopbackHttpServer: cannot bind 127.0.0.1");
  impl_->thread = std::thread([impl = impl_.get()] { impl->server.listen_after_bind(); });
  // 0.11 has no wait_until_ready: the socket already listens, so the thread only has to enter its loop.
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Returning only once the loop runs means IsRunning is true as soon as Start is back.
  while (!impl_->server.is_running()) {
    if (std::chrono::steady_clock::now() > bound) {
      impl_->server.stop();
      impl_->thread.join();
      throw std::runtime_error("LoopbackHttpServer: the server thread did not start");
    }
    std::this_thread::yield();
  }
}

void LoopbackHttpServer::Stop() {
  if (!impl_->thread.joinable()) return;
  impl_->server.stop();
  impl_->thread.join();
}

bool LoopbackHttpServer::IsRunning() const { return impl_->thread.joinable() && impl_->server.is_running(); }

std::string LoopbackHttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

int LoopbackHttpServer::RequestCount(std::string_view path) const {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->counts.find(path);
  return it == impl_->counts.end() ? 0 : it->second;
}

ReservedPort::ReservedPort() {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error("ReservedPort: no socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port; getsockname below reads back which one it took.
  addr.sin_port = 0;
  socklen_t length = sizeof(addr);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
    ::close(fd_);
    throw std::runtime_error("ReservedPort: cannot bind 127.0.0.1");
  }
  // Without a listen call the kernel refuses connects to this port, while the bound socket keeps
  // it taken.
  port_ = ntohs(addr.sin_port);
}

ReservedPort::~ReservedPort() {
  if (fd_ >= 0) ::close(fd_);
}

std::string ReservedPort::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

SilentPort::SilentPort() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("SilentPort: no socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(addr);
  // With a backlog of 0 one connection fills the queue, which is never accepted; later handshakes are dropped.
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(listener_, 0) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
    ::close(listener_);
    throw std::runtime_error("SilentPort: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
  // This socket takes the one place in the queue. It is non-blocking so that the wait for its
  // handshake can be bounded by the poll below.
  filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  const bool started = filler_ >= 0 && (::connect(filler_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 ||
                                        errno == EINPROGRESS);
  pollfd pfd{filler_, POLLOUT, 0};
  int error = 0;
  socklen_t errorLength = sizeof(error);
  // Waits up to 30 s for the filler's connect to end and then checks that it succeeded. The queue
  // is full only once that handshake is done, so returning earlier could let a test's own connect
  // in.
  if (!started || ::poll(&pfd, 1, 30000) != 1 ||
      ::getsockopt(filler_, SOL_SOCKET, SO_ERROR, &error, &errorLength) != 0 || error != 0) {
    // The destructor does not run when a constructor throws, so both sockets are closed here.
    if (filler_ >= 0) ::close(filler_);
    ::close(listener_);
    throw std::runtime_error("SilentPort: cannot fill the queue");
  }
}

SilentPort::~SilentPort() {
  ::close(filler_);
  ::close(listener_);
}

std::string SilentPort::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

bool SilentPort::WaitForConnecting(int count, std::chrono::milliseconds bound) const {
  char remote[16];
  // The kernel's table shows ports as four upper-case hex digits: 8080 becomes ":1F90". The colon
  // makes the match start at the port and not inside the address.
  std::snprintf(remote, sizeof(remote), ":%04X", static_cast<unsigned>(port_));
  const auto until = std::chrono::steady_clock::now() + bound;
  for (;;) {
    // Lines read "sl local rem st ...": the remote address ends in the port, and state 02 is a sent, unanswered SYN.
    std::ifstream table("/proc/net/tcp");
    std::string line;
    // The first line holds the column titles.
    std::getline(table, line);
    int connecting = 0;
    while (std::getline(table, line)) {
      std::istringstream fields(line);
      std::string slot, local, rem, state;
      fields >> slot >> local >> rem >> state;
      if (rem.ends_with(remote) && state == "02") ++connecting;
    }
    if (connecting >= count) return true;
    // Tested after the count, so the table is read at least once even with a bound of zero.
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
}

void Gate::Open() {
  {
    std::lock_guard lock(mutex_);
    open_ = true;
  }
  // One condition variable serves both Wait and WaitForWaiters, so everyone is woken and checks
  // their own condition.
  cv_.notify_all();
}

bool Gate::Wait(std::chrono::milliseconds bound) {
  std::unique_lock lock(mutex_);
  // Never lowered, so this counts arrivals in total, including threads that have since left. The
  // notify below lets WaitForWaiters see the new number.
  ++waiting_;
  cv_.notify_all();
  return cv_.wait_for(lock, bound, [this] { return open_; });
}

int Gate::Waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

bool Gate::WaitForWaiters(int count, std::chrono::milliseconds bound) {
  std::unique_lock lock(mutex_);
  return cv_.wait_for(lock, bound, [&] { return waiting_ >= count; });
}

HeldResolver::HeldResolver(std::vector<std::string> addresses) : addresses_(std::move(addresses)) {}

// The gate must open first, or the wait would sit behind lookups that are still held. Lookups that
// come later pass straight through, since the gate does not close again.
HeldResolver::~HeldResolver() {
  Release();
  WaitForLookups(std::chrono::seconds(30));
}

NameResolver HeldResolver::resolver() {
  return [this](const std::string&) {
    // Holds for at most 30 s, the default bound of Wait.
    gate_.Wait();
    ++answered_;
    return addresses_;
  };
}

bool WaitForNetworkIdle(Context& ctx, std::chrono::milliseconds bound) {
  // Goes through Of, so ctx need not be the current Context when this is called.
  return engine::detail::NetWorkers::Of(ctx).WaitIdle(bound);
}

}  // namespace engine::testing
