#include "engine/net/Http.h"

#include <httplib.h>

#include <algorithm>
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

void SetTimeouts(httplib::Client& client, int timeoutMs) {
  if (timeoutMs <= 0) return;
  const std::chrono::milliseconds t(timeoutMs);
  client.set_connection_timeout(t);
  client.set_read_timeout(t);
  client.set_write_timeout(t);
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
  HttpResponse out;
  const auto parsed = HttpUrl::Parse(url);
  if (!parsed) {
    out.result = HttpResult::ConnectionError;
    out.error = "Malformed URL";
    return out;
  }
  if (stop.stop_requested()) {
    out.result = HttpResult::ConnectionError;
    out.error = "Request aborted";
    return out;
  }

  httplib::Client client(parsed->Origin());
  if (!client.is_valid()) {
    out.result = HttpResult::ConnectionError;
    out.error = "Unsupported address";
    return out;
  }
  SetTimeouts(client, options.timeoutMs);
  client.set_follow_location(true);
  // Shuts the socket down under a blocked read, so a stop never waits for the time-out.
  std::stop_callback abort(stop, [&client] { client.stop(); });

  int status = 0;
  bool full = false;  // the body reached maxBodyBytes and reading stopped
  auto result = client.Get(
      parsed->target, httplib::Headers{},
      [&](const httplib::Response& response) {
        status = response.status;
        return !stop.stop_requested();
      },
      [&](const char* data, std::size_t length) {
        if (stop.stop_requested()) return false;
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
  if (stop.stop_requested()) {
    out.result = HttpResult::ConnectionError;
    out.error = "Request aborted";
    return out;
  }
  if (result) {
    out.status = result->status;
  } else if (!full) {
    out.result = result.error() == httplib::Error::Compression ? HttpResult::DataProcessingError
                                                                 : HttpResult::ConnectionError;
    out.error = ErrorText(result.error());
    return out;
  }
  if (full && !options.keepPrefix) {
    out.result = HttpResult::DataProcessingError;
    out.error = "Answer larger than " + std::to_string(options.maxBodyBytes) + " bytes";
    return out;
  }
  if (out.status >= 400) {
    out.result = HttpResult::ProtocolError;
    out.error = "HTTP/1.1 " + std::to_string(out.status);
  } else {
    out.result = HttpResult::Success;
  }
  return out;
}

HttpRequest::HttpRequest(Token, std::string url)
    : url_(std::move(url)), operation_(std::make_shared<AsyncOperation>()) {}

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url, HttpGetOptions options) {
  Context& ctx = Context::Current();
  auto request = std::make_shared<HttpRequest>(Token{}, std::move(url));
  Dispatcher* dispatcher = &ctx.GetDispatcher();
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
  response_ = std::move(response);
  operation_->Complete();
}

}  // namespace engine
