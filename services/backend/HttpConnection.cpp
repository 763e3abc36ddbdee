/*
 * Carries requests to the backend over HTTP on worker threads. Send queues a job and wakes a
 * worker; each worker runs Work with an HttpTransport of its own, so no two workers share a client
 * or socket, and hands the answer to the job's callback on the worker's thread. The queue and the
 * thread list are guarded by the connection's mutex, while each transport has another for its stop
 * state. Destruction requests a stop, which shuts the sockets in use, and then joins the workers.
 */
#include "services/backend/HttpConnection.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace services::backend {

namespace {

// Turns a failure without an HTTP answer into the encoded error form callers already decode.
// Status 0 tells it apart from an error the backend itself sent.
RawAnswer TransportError(httplib::Error error) {
  BackendError e;
  e.HttpCode = 0;
  switch (error) {
    case httplib::Error::Read:
    case httplib::Error::Write:
    case httplib::Error::ConnectionTimeout:
      e.Error = "RequestTimeout";
      e.ErrorMessage = "The backend did not answer in time";
      break;
    case httplib::Error::Canceled:
      e.Error = "RequestAborted";
      e.ErrorMessage = "The call was aborted";
      break;
    default:
      e.Error = "ConnectionError";
      e.ErrorMessage = "Cannot reach the backend";
      break;
  }
  return RawAnswer{0, json::Encode(e)};
}

}  // namespace

struct HttpTransport::Impl {
  httplib::Client client;
  // A stop must reach the socket of a call in flight, also one still being opened when the stop comes.
  std::mutex mutex;
  bool stopped = false;
  bool inFlight = false;
  int socket = -1;

  Impl(const std::string& host, int port) : client(host, port) {
    // Runs on the calling thread each time the client opens a socket, so a reconnect replaces the
    // recorded descriptor. If Stop came first, it could not reach this socket, so it is shut here.
    client.set_socket_options([this](int fd) {
      std::lock_guard lock(mutex);
      socket = fd;
      if (stopped) ::shutdown(fd, SHUT_RDWR);
    });
  }
};

HttpTransport::HttpTransport(const std::string& host, int port, int timeoutMs)
    : impl_(std::make_unique<Impl>(host, port)) {
  // Each phase gets the full time, so a whole call can last longer than timeoutMs: with 10'000,
  // connecting may take ten seconds and a wait for the answer ten more.
  const std::chrono::milliseconds t(timeoutMs);
  impl_->client.set_connection_timeout(t);
  impl_->client.set_read_timeout(t);
  impl_->client.set_write_timeout(t);
  impl_->client.set_keep_alive(true);
  impl_->client.set_tcp_nodelay(true);
}

HttpTransport::~HttpTransport() = default;

RawAnswer HttpTransport::Call(const std::string& path, const std::string& sessionTicket, const std::string& body) {
  httplib::Headers headers;
  if (!sessionTicket.empty()) headers.emplace("X-Authorization", sessionTicket);
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->stopped) return TransportError(httplib::Error::Canceled);
    impl_->inFlight = true;
  }
  // Runs without the mutex; holding it would block Stop until the call ended, and would deadlock
  // with the socket callback, which takes it on this thread.
  httplib::Result result = impl_->client.Post(path.c_str(), headers, body, "application/json");
  {
    std::lock_guard lock(impl_->mutex);
    impl_->inFlight = false;
    // A stop decides the outcome whatever Post returned, since shutting the socket may surface as
    // a read error or come just after a complete answer.
    if (impl_->stopped) return TransportError(httplib::Error::Canceled);
  }
  if (!result) return TransportError(result.error());
  return RawAnswer{result->status, result->body};
}

void HttpTransport::Stop() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopped = true;
    // While a call runs, the socket it records is the one it uses.
    if (impl_->inFlight && impl_->socket >= 0) ::shutdown(impl_->socket, SHUT_RDWR);
  }
  impl_->client.stop();
}

struct HttpConnection::Impl {
  struct Job {
    std::string path;
    std::string ticket;
    std::string body;
    std::function<void(RawAnswer)> done;
  };

  Options options;
  std::mutex mutex;
  std::condition_variable_any wake;
  std::deque<Job> queue;
  std::vector<std::jthread> threads;

  void Work(std::stop_token stop) {
    HttpTransport transport(options.host, options.port, options.timeoutMs);
    // A stop shuts the socket under a blocked read, so destruction never waits out the time-out.
    std::stop_callback abort(stop, [&transport] { transport.Stop(); });
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        // After a stop this still returns true while jobs are queued, which is why the stop is
        // tested again before the call.
        if (!wake.wait(lock, stop, [this] { return !queue.empty(); })) return;
        job = std::move(queue.front());
        queue.pop_front();
      }
      if (stop.stop_requested()) return;
      RawAnswer answer = transport.Call(job.path, job.ticket, job.body);
      // Once the connection is going away nobody is left to read the answer.
      if (stop.stop_requested()) return;
      job.done(std::move(answer));
    }
  }
};

// The base copies the title id before the body moves the options away.
HttpConnection::HttpConnection(Options options)
    : JsonConnection(options.titleId), impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

HttpConnection::~HttpConnection() {
  // All workers are told to stop before the first join, so their calls abort together instead of
  // one after another. Jobs still queued are dropped without their callback.
  for (std::jthread& t : impl_->threads) t.request_stop();
  impl_->threads.clear();
}

void HttpConnection::Send(const std::string& operation, const std::string& sessionTicket, std::string body,
                          std::function<void(RawAnswer)> done) {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->queue.push_back({"/Client/" + operation, sessionTicket, std::move(body), std::move(done)});
    // Threads start with the first calls; a connection never used costs none.
    const std::size_t wanted = static_cast<std::size_t>(std::max(1, impl_->options.workers));
    // At most one thread is added per call: with workers = 2, the first two calls start one each
    // and the third only queues.
    if (impl_->threads.size() < wanted) {
      // The raw pointer stays valid because the destructor joins the threads before impl_ is
      // released.
      Impl* impl = impl_.get();
      impl_->threads.emplace_back([impl](std::stop_token stop) { impl->Work(stop); });
    }
  }
  impl_->wake.notify_one();
}

}  // namespace services::backend
