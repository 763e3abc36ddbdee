/*
 * Validate only queues a login; one worker thread takes the logins in order of arrival, asks the
 * backend and hands the verdict to `done`. The mutex guards `jobs` and `stopping`, and is released
 * around requests and callbacks. `done` normally runs on the worker thread, so it must cope with
 * that. A login passes only on status 200 with a readable body whose Valid is set.
 */
#include "apps/room-server/BackendTokenCheck.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "services/backend/BackendJson.h"
#include "services/backend/BackendModels.h"
#include "services/backend/HttpConnection.h"

HttpEndpoint ParseHttpUrl(const std::string& url) {
  const std::string scheme = "http://";
  if (url.rfind(scheme, 0) != 0) throw std::invalid_argument("the backend URL must start with http://");
  std::string rest = url.substr(scheme.size());
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  const std::size_t colon = rest.rfind(':');
  if (colon == std::string::npos || colon == 0 || rest.find('/') != std::string::npos) {
    throw std::invalid_argument("the backend URL must be http://host:port");
  }
  const std::string portText = rest.substr(colon + 1);
  int port = 0;
  try {
    std::size_t used = 0;
    port = std::stoi(portText, &used);
    // stoi stops at the first character that is no digit: "80a" reads 80 with 2 of 3 characters
    // used, and becomes 0 to fail the range check below. Empty and overflowing text throws and
    // ends there too.
    if (used != portText.size()) port = 0;
  } catch (const std::exception&) {
    port = 0;
  }
  if (port <= 0 || port > 65535) throw std::invalid_argument("the backend URL has no valid port");
  return {rest.substr(0, colon), port};
}

struct BackendTokenCheck::Impl {
  struct Job {
    Request request;
    std::function<void(bool)> done;
  };

  Impl(HttpEndpoint endpoint, engine::LogSink& sink, int timeoutMs)
      : log(sink), transport(endpoint.host, endpoint.port, timeoutMs) {}

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return stopping || !jobs.empty(); });
      // Tested before the queue is touched, so a stop does not first work through the waiting
      // logins.
      if (stopping) break;
      Job job = std::move(jobs.front());
      jobs.pop_front();
      // Unlocked while the backend is asked, so Validate never waits for HTTP and `done` may
      // itself call Validate without a deadlock.
      lock.unlock();
      job.done(Ask(job.request));
      lock.lock();
    }
    // Whoever still waits hears a refusal.
    std::deque<Job> left = std::move(jobs);
    // Nothing can be added any more, because Validate refuses by itself once `stopping` is set.
    lock.unlock();
    for (Job& job : left) job.done(false);
  }

  bool Ask(const Request& r) {
    using namespace services::backend;
    const RawAnswer answer = transport.Call("/Server/ValidateRealtimeToken", {},
                                            json::Encode(ValidateRealtimeTokenRequest{r.userId, r.token, r.appId}));
    if (answer.status != 200) {
      log.Write(engine::LogLevel::Warning, "room server: the backend did not answer a login check (status " +
                                               std::to_string(answer.status) + "); the login is refused");
      return false;
    }
    ValidateRealtimeTokenResult result;
    // Decode gives a true value when it fails.
    if (json::Decode(answer.body, result)) {
      log.Write(engine::LogLevel::Warning, "room server: the backend's answer to a login check does not read");
      return false;
    }
    return result.Valid;
  }

  engine::LogSink& log;
  services::backend::HttpTransport transport;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> jobs;
  bool stopping = false;
  std::thread worker;
};

BackendTokenCheck::BackendTokenCheck(const std::string& baseUrl, engine::LogSink& log, int timeoutMs)
    : impl_(std::make_unique<Impl>(ParseHttpUrl(baseUrl), log, timeoutMs)) {
  // Started once Impl is complete. The raw pointer stays valid because the destructor joins the
  // thread before impl_ is released.
  impl_->worker = std::thread([impl = impl_.get()] { impl->Run(); });
}

BackendTokenCheck::~BackendTokenCheck() {
  {
    std::lock_guard lock(impl_->mutex);
    // Set under the mutex, so the worker cannot miss it between testing its condition and going to
    // sleep.
    impl_->stopping = true;
  }
  impl_->transport.Stop();
  impl_->wake.notify_all();
  impl_->worker.join();
}

void BackendTokenCheck::Validate(const Request& request, std::function<void(bool)> done) {
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->stopping) {
      impl_->jobs.push_back({request, std::move(done)});
      impl_->wake.notify_one();
      return;
    }
  }
  // Reached only while stopping; the refusal runs on the caller's thread, after the lock is
  // released.
  done(false);
}
