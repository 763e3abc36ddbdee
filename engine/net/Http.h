#pragma once

#include <cstddef>
#include <memory>
#include <stop_token>
#include <string>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Routine.h"
#include "engine/net/NameLookup.h"

namespace engine {

enum class HttpResult {
  InProgress,
  Success,
  // No answer: no connection, a time-out, a dropped connection, an abort.
  ConnectionError,
  // An answer with an unsuccessful status (400 and up).
  ProtocolError,
  // An answer whose body could not be taken in (too large, bad encoding).
  DataProcessingError,
};

const char* HttpResultName(HttpResult result);

struct HttpResponse {
  HttpResult result = HttpResult::InProgress;
  int status = 0;  // 0 when no answer came
  std::string body;
  std::string error;  // empty on success
};

struct HttpGetOptions {
  // Applies to connecting and to each wait for data; 0 or less leaves the client's own limits.
  int timeoutMs = 10000;
  std::size_t maxBodyBytes = 16u << 20;
  // At maxBodyBytes: false ends with a data-processing error, true stops reading and keeps what came.
  bool keepPrefix = false;
  // Looks up host names (the system's resolver when empty); the lookup also ends at the time-out.
  NameResolver resolver;
};

// A blocking GET for worker threads: follows redirects, never throws. A stop request aborts it (a connection error)
// at once, whether it is looking up a name, connecting or reading, and never blocks the thread that asks for it.
HttpResponse HttpGetBlocking(const std::string& url, const HttpGetOptions& options = {}, std::stop_token stop = {});

// A GET run on a worker thread of the current Context. The answer is filled in on the main thread, through the
// Context's dispatcher at the start of a later frame, never inside the call that asked:
//   auto request = HttpRequest::Get(url);
//   co_await request;
//   if (request->result() == HttpResult::Success) Use(request->text());
class HttpRequest {
  struct Token {};

 public:
  HttpRequest(Token, std::string url);
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // Main thread; needs a current Context.
  static std::shared_ptr<HttpRequest> Get(std::string url, HttpGetOptions options = {});

  const std::string& url() const { return url_; }
  bool isDone() const { return operation_->isDone(); }
  HttpResult result() const { return response_.result; }
  int responseCode() const { return response_.status; }
  const std::string& text() const { return response_.body; }
  const std::string& error() const { return response_.error; }
  const HttpResponse& response() const { return response_; }
  const std::shared_ptr<AsyncOperation>& operation() const { return operation_; }

 private:
  void Finish(HttpResponse response);

  std::string url_;
  HttpResponse response_;
  std::shared_ptr<AsyncOperation> operation_;
};

inline WaitForOperation operator co_await(const std::shared_ptr<HttpRequest>& request) {
  return WaitForOperation(request->operation());
}

}  // namespace engine
