/*
 * Times how long a TCP connection to a host takes. Start wraps the measurement in a job for the
 * current Context's NetWorkers; the job looks the name up, tries the addresses found in turn and
 * posts the result through the dispatcher, where the Ping's time is set and its operation
 * completed. One deadline covers the lookup and the connects together. A stop request reaches a
 * connect in progress through an eventfd that is polled beside the socket.
 */
#include "engine/net/Ping.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <chrono>
#include <cmath>
#include <utility>

#include "engine/core/Context.h"
#include "engine/net/NetWorkers.h"

namespace engine {

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// One address: true when connected within the time left.
bool ConnectOne(const addrinfo& ai, int wakeFd, std::chrono::steady_clock::time_point deadline) {
  Fd sock(::socket(ai.ai_family, ai.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.ai_protocol));
  if (sock.get() < 0) return false;
  if (::connect(sock.get(), ai.ai_addr, ai.ai_addrlen) == 0) return true;
  if (errno != EINPROGRESS) return false;
  for (;;) {
    // Cut to whole milliseconds, so with 0.7 ms left this is 0 and counts as timed out. It is
    // worked out again on each pass, so a poll interrupted by a signal does not extend the
    // deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fds[2] = {{sock.get(), POLLOUT, 0}, {wakeFd, POLLIN, 0}};
    const int n = ::poll(fds, 2, static_cast<int>(left.count()));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    // Checked before the socket, so a stop wins even when the connect finished in the same poll.
    if (fds[1].revents != 0) return false;  // stopped
    int error = 0;
    socklen_t length = sizeof(error);
    // A failed connect ends the poll as well; SO_ERROR tells the two apart, 0 meaning connected.
    if (::getsockopt(sock.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) return false;
    return error == 0;
  }
}

}  // namespace

int MeasureTcpConnectMs(const std::string& host, int port, int timeoutMs, std::stop_token stop, NameResolver resolver) {
  if (host.empty() || port < 1 || port > 65535 || stop.stop_requested()) return -1;
  // A time-out of zero or less becomes 5000 ms. With 5000 ms and a lookup that takes 1200 ms,
  // about 3800 ms remain for all the addresses together.
  const auto limit = std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 5000);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const HostAddresses found = LookUpHost(host, limit, stop, std::move(resolver));
  if (found.result != LookupResult::Found) return -1;

  Fd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (wake.get() < 0) return -1;
  // Declared after wake and so destroyed before it, which keeps the callback from writing to a
  // closed descriptor. The eventfd is never read, so once written it stays readable and ends any
  // later poll at once.
  std::stop_callback onStop(stop, [fd = wake.get()] {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(fd, &one, sizeof(one));
  });

  // The name lookup is not part of the round trip.
  const auto start = std::chrono::steady_clock::now();
  const std::string service = std::to_string(port);
  bool connected = false;
  for (const std::string& address : found.addresses) {
    if (connected || stop.stop_requested()) break;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Numeric only: this never asks the network.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* ai = nullptr;
    if (::getaddrinfo(address.c_str(), service.c_str(), &hints, &ai) != 0) continue;
    connected = ConnectOne(*ai, wake.get(), deadline);
    ::freeaddrinfo(ai);
  }
  if (!connected || stop.stop_requested()) return -1;
  const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
  // Rounded to the nearest millisecond, so a connect in 0.3 ms gives 0, which is a success;
  // failure is -1.
  return static_cast<int>(std::lround(elapsed.count()));
}

Ping::Ping(Token, std::string host, int port)
    : host_(std::move(host)), port_(port), operation_(std::make_shared<AsyncOperation>()) {}

std::shared_ptr<Ping> Ping::Start(std::string host, int port, int timeoutMs, NameResolver resolver) {
  Context& ctx = Context::Current();
  auto ping = std::make_shared<Ping>(Token{}, std::move(host), port);
  Dispatcher* dispatcher = &ctx.GetDispatcher();
  auto measure = [ping, timeoutMs, dispatcher, resolver = std::move(resolver)](std::stop_token stop) {
    const int ms = MeasureTcpConnectMs(ping->host_, ping->port_, timeoutMs, stop, resolver);
    // A stopped job posts nothing, so its operation is not completed from here.
    if (stop.stop_requested()) return;
    dispatcher->Post(
        [ping, ms] {
          // Set before Complete, so whoever is resumed by the operation already finds the time.
          ping->time_ = ms;
          ping->operation_->Complete();
        },
        "ping");
  };
  detail::NetWorkers::Current().Run(std::move(measure));
  return ping;
}

}  // namespace engine
