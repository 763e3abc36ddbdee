/*
 * Runs an HTTP GET as a chain of hops: each pass looks the host up, tries its addresses in turn
 * while they are unreachable, then hands back the answer or resolves the redirect's target and
 * starts over. The stop token is checked between steps, passed into the name lookup and wired to a
 * socket shutdown, so that a stop reaches whichever of them is blocking. HttpRequest wraps this
 * for the main thread: a worker does the blocking part and posts the response to the dispatcher,
 * whose task stores it and completes the operation.
 */
#include "engine/net/Http.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/core/Context.h"
#include "engine/net/HttpUrl.h"
#include "engine/net/NetWorkers.h"

namespace engine {

namespace {

const char* ErrorText(httplib::Error error) {
  switch (error) {
    case httplib::Error::Connection: return "Cannot connect to destination host";
    case httplib::Error::ConnectionTimeout: return "Request timeout";
    case httplib::Error::Read: return "Receiving data failed or timed out";
    case httplib::Error::Write: return "Sending data failed";
    case httplib::Error::ExceedRedirectCount: return "Redirect limit exceeded";
    case httplib::Error::Canceled: return "Request aborted";
    case httplib::Error::SSLConnection: return "Secure connection failed";
    case httplib::Error::SSLLoadingCerts: return "Loading certificates failed";
    case httplib::Error::SSLServerVerification: return "Server certificate verification failed";
    case httplib::Error::Compression: return "Decompressing the answer failed";
    case httplib::Error::BindIPAddress: return "Binding the local address failed";
    default: return "Unknown network error";
  }
}

// The limit goes to each phase by itself, so a request may outlast it: with 10000 ms, a connect of
// 8 s followed by a wait of 8 s for data still passes.
void SetTimeouts(httplib::Client& client, int timeoutMs) {
  if (timeoutMs <= 0) return;
  const std::chrono::milliseconds t(timeoutMs);
  client.set_connection_timeout(t);
  client.set_read_timeout(t);
  client.set_write_timeout(t);
}

// Redirects are followed here rather than by the client, so that every host goes through the address checks and the
// stoppable name lookup.
constexpr int kMaxRedirects = 20;
// Other codes below 400, such as 304, are ordinary answers here and end as Success.
bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The status stays 0 and the body empty, even when an earlier hop did answer, as with too many
// redirects.
HttpResponse Failure(std::string error) {
  HttpResponse out;
  out.result = HttpResult::ConnectionError;
  out.error = std::move(error);
  return out;
}

HttpResponse Aborted() { return Failure("Request aborted"); }

// Shuts the request's socket down when a stop comes, through a duplicate of its descriptor: that never waits (the
// client's own stop waits for its connect to end) and cannot hit a descriptor the client has closed and the process
// reused since.
class SocketAbort {
 public:
  explicit SocketAbort(const std::stop_token& stop) : callback_(std::in_place, stop, Fire{this}) {}
  SocketAbort(const SocketAbort&) = delete;
  SocketAbort& operator=(const SocketAbort&) = delete;
  ~SocketAbort() {
    // Dropping the callback first waits for a Fire running on another thread, so fd_ can then be
    // read and closed without the lock.
    callback_.reset();
    if (fd_ >= 0) ::close(fd_);
  }

  // The client's socket, before it connects.
  void Watch(int socket) {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) ::close(fd_);
    // Both descriptors name the same socket, so shutting down the duplicate ends the client's
    // traffic too. A failed duplication leaves -1, which the shutdown calls skip.
    fd_ = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
    // A stop that came first makes the connect fail at once.
    if (fired_ && fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
  }

 private:
  // Runs on the thread that asks for the stop. The mutex orders it against Watch: whichever comes
  // second sees what the other left and does the shutdown.
  struct Fire {
    SocketAbort* self;
    void operator()() const noexcept {
      std::lock_guard lock(self->mutex_);
      self->fired_ = true;
      if (self->fd_ >= 0) ::shutdown(self->fd_, SHUT_RDWR);
    }
  };

  std::mutex mutex_;
  int fd_ = -1;
  bool fired_ = false;
  // Declared last because constructing it runs Fire at once when the stop has already come, and
  // Fire needs the mutex and both fields alive.
  std::optional<std::stop_callback<Fire>> callback_;
};

struct Hop {
  HttpResponse response;
  std::string location;  // a redirect's target; its body is not kept
  bool unreachable = false;  // no connection to this address: another one may do
};

// One GET of `url` from one of its host's addresses.
Hop GetAt(const HttpUrl& url, const std::string& address, const HttpGetOptions& options, const std::stop_token& stop) {
  Hop hop;
  HttpResponse& out = hop.response;
  httplib::Client client(url.Origin());
  if (!client.is_valid()) {
    out = Failure("Unsupported address");
    return hop;
  }
  SetTimeouts(client, options.timeoutMs);
  client.set_follow_location(false);
  // The name is already looked up; the client keeps it for the Host header and the certificate check.
  client.set_hostname_addr_map({{url.host, address}});
  SocketAbort abort(stop);
  client.set_socket_options([&abort](int socket) { abort.Watch(socket); });

  // Kept outside the client's result, which holds no response when a handler breaks off the read;
  // a full body is such a case and still needs its status.
  int status = 0;
  bool redirect = false;
  bool full = false;  // the body reached maxBodyBytes and reading stopped
  auto result = client.Get(
      url.target, httplib::Headers{},
      [&](const httplib::Response& response) {
        status = response.status;
        redirect = IsRedirect(status) && response.has_header("Location");
        if (redirect) hop.location = response.get_header_value("Location");
        return !stop.stop_requested();
      },
      [&](const char* data, std::size_t length) {
        if (stop.stop_requested()) return false;
        // A redirect's body is read and dropped, without counting against maxBodyBytes.
        if (redirect) return true;
        // With a limit of 10 and 8 bytes held, room is 2. A piece of 2 fits, and without
        // keepPrefix reading goes on, since the body may end right there; with keepPrefix it
        // stops. A piece of 3 leaves 2 bytes and sets full either way.
        const std::size_t room = options.maxBodyBytes - out.body.size();
        if (length < room || (length == room && !options.keepPrefix)) {
          out.body.append(data, length);
          return true;
        }
        out.body.append(data, std::min(length, room));
        full = options.keepPrefix || length > room;
        return !full;
      });

  out.status = status;
  // A stop wins even over an answer that came in whole, and it hides the read error its own
  // shutdown causes. The status received so far is kept.
  if (stop.stop_requested()) {
    out = Aborted();
    out.status = status;
    return hop;
  }
  // Stopping at a full body also looks like an error to the client, so only an error without full
  // is a real failure.
  if (result) {
    out.status = result->status;
  } else if (!full) {
    out.result = result.error() == httplib::Error::Compression ? HttpResult::DataProcessingError
                                                                 : HttpResult::ConnectionError;
    out.error = ErrorText(result.error());
    // HttpGetBlocking tries the next address only for this; a connection time-out ends the tries.
    hop.unreachable = result.error() == httplib::Error::Connection && status == 0;
    return hop;
  }
  if (full && !options.keepPrefix) {
    out.result = HttpResult::DataProcessingError;
    out.error = "Answer larger than " + std::to_string(options.maxBodyBytes) + " bytes";
    return hop;
  }
  // A redirect is below 400 and so becomes Success; together with a location that tells
  // HttpGetBlocking to go on.
  if (out.status >= 400) {
    out.result = HttpResult::ProtocolError;
    out.error = "HTTP/1.1 " + std::to_string(out.status);
  } else {
    out.result = HttpResult::Success;
  }
  if (!redirect) hop.location.clear();
  return hop;
}

}  // namespace

const char* HttpResultName(HttpResult result) {
  switch (result) {
    case HttpResult::InProgress: return "InProgress";
    case HttpResult::Success: return "Success";
    case HttpResult::ConnectionError: return "ConnectionError";
    case HttpResult::ProtocolError: return "ProtocolError";
    case HttpResult::DataProcessingError: return "DataProcessingError";
  }
  return "Unknown";
}

HttpResponse HttpGetBlocking(const std::string& url, const HttpGetOptions& options, std::stop_token stop) {
  std::optional<HttpUrl> parsed = HttpUrl::Parse(url);
  if (!parsed) return Failure("Malformed URL");
  // A negative time-out becomes 0, which LookUpHost takes as no limit.
  const std::chrono::milliseconds timeout(std::max(options.timeoutMs, 0));
  for (int redirects = 0;; ++redirects) {
    if (stop.stop_requested()) return Aborted();
    const HostAddresses found = LookUpHost(parsed->host, timeout, stop, options.resolver);
    switch (found.result) {
      case LookupResult::Found: break;
      case LookupResult::Stopped: return Aborted();
      case LookupResult::TimedOut: return Failure("Resolving the destination host timed out");
      case LookupResult::NotFound: return Failure("Cannot resolve destination host");
    }
    Hop hop;
    // Found comes with at least one address, so hop is filled here. When all are unreachable, the
    // last one's error is returned.
    for (const std::string& address : found.addresses) {
      hop = GetAt(*parsed, address, options, stop);
      if (!hop.unreachable) break;
    }
    if (hop.response.result != HttpResult::Success || hop.location.empty()) return hop.response;
    // The first pass counts as 0, so 20 redirects are followed and one more, answered by the 21st
    // request, fails.
    if (redirects == kMaxRedirects) return Failure(ErrorText(httplib::Error::ExceedRedirectCount));
    // Read against the address that sent the redirect, not the one first asked for.
    parsed = parsed->Resolve(hop.location);
    if (!parsed) return Failure("Malformed redirect address");
  }
}

HttpRequest::HttpRequest(Token, std::string url)
    : url_(std::move(url)), operation_(std::make_shared<AsyncOperation>()) {}

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url, HttpGetOptions options) {
  Context& ctx = Context::Current();
  auto request = std::make_shared<HttpRequest>(Token{}, std::move(url));
  Dispatcher* dispatcher = &ctx.GetDispatcher();
  // The task and the posted lambda hold the request, so it lives until Finish even if the caller
  // drops it. The dispatcher is a plain pointer and has to outlive its use here.
  detail::NetWorkers::Current().Run([request, options, dispatcher](std::stop_token stop) {
    HttpResponse response = HttpGetBlocking(request->url_, options, stop);
    // Once the Context is going away nobody is left to read the answer.
    if (stop.stop_requested()) return;
    dispatcher->Post([request, response = std::move(response)]() mutable { request->Finish(std::move(response)); },
                     "http");
  });
  return request;
}

void HttpRequest::Finish(HttpResponse response) {
  // Stored before completing, so that whoever sees the operation done finds the result filled in.
  response_ = std::move(response);
  operation_->Complete();
}

}  // namespace engine
