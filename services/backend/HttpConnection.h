#pragma once

#include <memory>
#include <string>

#include "services/backend/JsonConnection.h"

namespace services::backend {

// One Context's connection to the backend server over HTTP+JSON. Requests run on worker threads of the connection;
// an answer that does not come within the time-out ends the call with an error answer. Make and destroy it on the
// main thread of the Context it serves, before that Context goes away: destruction aborts the calls in flight.
class HttpConnection final : public JsonConnection {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string titleId;
    // Connecting, sending and each wait for the answer.
    int timeoutMs = 10'000;
    // Calls that may be in flight at once; more wait their turn.
    int workers = 2;
  };

  explicit HttpConnection(Options options);
  ~HttpConnection() override;

 protected:
  void Send(const std::string& operation, const std::string& sessionTicket, std::string body,
            std::function<void(RawAnswer)> done) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The blocking form, for a worker thread or a benchmark: one call, answered with the status and body, 0 and an
// encoded error when nothing came back.
class HttpTransport {
 public:
  HttpTransport(const std::string& host, int port, int timeoutMs);
  ~HttpTransport();
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  RawAnswer Call(const std::string& path, const std::string& sessionTicket, const std::string& body);
  // Aborts a call in flight from another thread; later calls are refused.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace services::backend
