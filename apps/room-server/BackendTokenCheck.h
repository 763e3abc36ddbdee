#pragma once

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "services/realtime/RoomServer.h"

// The room server's check of a custom login against the backend server: is this the realtime token that the backend
// issued to that player for that app. One worker thread asks the backend over HTTP, one login at a time, so the
// server's loop never waits for it.
class BackendTokenCheck final : public services::realtime::IRealtimeAuthenticator {
 public:
  // `baseUrl`: "http://host:port". Throws std::invalid_argument for anything else. Failures to reach the backend
  // are written to `log` and refuse the login.
  BackendTokenCheck(const std::string& baseUrl, engine::LogSink& log, int timeoutMs = 5000);
  ~BackendTokenCheck() override;
  BackendTokenCheck(const BackendTokenCheck&) = delete;
  BackendTokenCheck& operator=(const BackendTokenCheck&) = delete;

  void Validate(const Request& request, std::function<void(bool valid)> done) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

struct HttpEndpoint {
  std::string host;
  int port = 0;
};
// "http://host:port" with an optional trailing "/"; std::invalid_argument otherwise.
HttpEndpoint ParseHttpUrl(const std::string& url);
