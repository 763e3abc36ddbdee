/*
 * Carries cloud calls to a server in another process without blocking the caller. Call puts a job
 * in a queue guarded by a mutex; one worker thread takes jobs in order, posts each over HTTP and
 * hands the answer to the dispatcher of the Context that made the call. Since there is one worker,
 * a slow call delays those queued behind it.
 */
#include "services/cloud/HttpCloudConnection.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

#include "engine/core/Context.h"

namespace services::cloud {

struct HttpCloudConnection::Impl {
  struct Job {
    std::string path;
    std::string body;
    std::function<void(const CloudAnswer&)> done;
    engine::Context* context = nullptr;
  };

  Options options;
  std::mutex mutex;
  std::condition_variable_any wake;
  std::deque<Job> queue;
  std::jthread worker;

  void Work(std::stop_token stop) {
    httplib::Client client(options.host, options.port);
    // The limit applies to connecting, reading and writing separately, not to the call as a whole.
    const std::chrono::milliseconds t(options.timeoutMs);
    client.set_connection_timeout(t);
    client.set_read_timeout(t);
    client.set_write_timeout(t);
    client.set_keep_alive(true);
    // Runs on the thread that requests the stop and closes the socket, so a request in flight need
    // not wait out its time-out. Declared after the client so that it is unregistered before the
    // client is destroyed.
    std::stop_callback abort(stop, [&client] { client.stop(); });
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        if (!wake.wait(lock, stop, [this] { return !queue.empty(); })) return;
        job = std::move(queue.front());
        queue.pop_front();
      }
      // Done with the mutex released, so Call can queue more work during the request.
      httplib::Result result = client.Post(job.path.c_str(), job.body, "application/json");
      if (stop.stop_requested()) return;
      // Without a response the answer keeps status 0 and an empty body, which callers treat as a
      // failure.
      CloudAnswer answer = result ? CloudAnswer{result->status, result->body} : CloudAnswer{};
      // Handed to the Context that asked, which outlives this connection.
      job.context->GetDispatcher().Post(
          [done = std::move(job.done), answer = std::move(answer)] {
            if (done) done(answer);
          },
          CloudApp::kChannel);
    }
  }
};

HttpCloudConnection::HttpCloudConnection(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

HttpCloudConnection::~HttpCloudConnection() {
  if (impl_->worker.joinable()) {
    impl_->worker.request_stop();
    impl_->worker.join();
  }
}

void HttpCloudConnection::Call(CloudServiceKind service, const std::string& operation, std::string body,
                               std::function<void(const CloudAnswer&)> done) {
  const std::string path =
      std::string(service == CloudServiceKind::RemoteConfig ? "/RemoteConfig/" : "/Database/") + operation;
  {
    std::lock_guard lock(impl_->mutex);
    // The Context is noted here on the calling thread, because the worker needs it later to return
    // the answer.
    impl_->queue.push_back({path, std::move(body), std::move(done), &engine::Context::Current()});
    // The worker starts with the first call, so an unused connection has no thread. Checking under
    // the mutex keeps two calls from both starting one.
    if (!impl_->worker.joinable()) {
      Impl* impl = impl_.get();
      impl_->worker = std::jthread([impl](std::stop_token stop) { impl->Work(stop); });
    }
  }
  impl_->wake.notify_one();
}

std::string HttpCloudConnection::TitleId() const { return impl_->options.titleId; }

}  // namespace services::cloud
