/*
 * Serves the two cloud services over HTTP by turning a matched path into a service, an operation
 * and a surface, then passing the body to that service's Handle. The constructor sets up the
 * routes, Start binds the port and runs the accept loop on its own thread, and Stop ends that loop
 * and joins the thread. Requests run on a pool of worker threads, so the services' Handle can be
 * entered by several at once. Errors raised by the HTTP library are rewritten as the services' own
 * JSON error form.
 */
#include "services/cloud/CloudHttpServer.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

#include "services/cloud/RealtimeDatabaseService.h"
#include "services/cloud/RemoteConfigService.h"
#include "services/cloud/detail/CloudFaults.h"

namespace services::cloud {

namespace {

void AnswerCloudHttp(httplib::Response& res, const CloudAnswer& answer) {
  res.status = answer.status;
  res.set_content(answer.body, "application/json");
}

bool FromThisMachine(const httplib::Request& req) {
  // The last form is how an IPv4 loopback client appears on an IPv6 socket that also accepts IPv4.
  return req.remote_addr == "127.0.0.1" || req.remote_addr == "::1" || req.remote_addr == "::ffff:127.0.0.1";
}

}  // namespace

struct CloudHttpServer::Impl {
  std::shared_ptr<RemoteConfigService> remoteConfig;
  std::shared_ptr<RealtimeDatabaseService> database;
  Options options;
  httplib::Server server;
  std::thread thread;

  CloudAnswer Route(CloudSurface surface, const std::string& service, const std::string& operation,
                    const std::string& body) {
    if (service == "RemoteConfig") return remoteConfig->Handle(surface, operation, body);
    // The route patterns let through two service names, so anything but RemoteConfig is Database
    // here.
    return database->Handle(surface, operation, body);
  }
};

CloudHttpServer::CloudHttpServer(std::shared_ptr<RemoteConfigService> remoteConfig,
                                 std::shared_ptr<RealtimeDatabaseService> database, Options options)
    : impl_(std::make_unique<Impl>()) {
  impl_->remoteConfig = std::move(remoteConfig);
  impl_->database = std::move(database);
  impl_->options = std::move(options);
  // The handlers capture this raw pointer. It stays valid because Impl owns the server that holds
  // them, and it does not move when it is heap allocated.
  Impl* impl = impl_.get();
  httplib::Server& s = impl->server;
  const int threads = impl->options.threads;
  // The library takes ownership of the pool returned here and deletes it when listening ends.
  s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  s.set_payload_max_length(kMaxBodyBytes);
  // The first group picks the service and the second the operation: /Database/Increment gives
  // "Database" and "Increment". Operation names are letters only, so /Database/Get2 matches no
  // route and ends as a 404.
  s.Post(R"(/(RemoteConfig|Database)/([A-Za-z]+))", [impl](const httplib::Request& req, httplib::Response& res) {
    AnswerCloudHttp(res, impl->Route(CloudSurface::Client, req.matches[1].str(), req.matches[2].str(), req.body));
  });
  s.Post(R"(/Admin/(RemoteConfig|Database)/([A-Za-z]+))", [impl](const httplib::Request& req, httplib::Response& res) {
    // Off unless asked for, and never for another machine even when the server listens more widely.
    if (!impl->options.admin || !FromThisMachine(req)) {
      // The same answer as for an unknown path, so a closed admin surface looks as if it did not
      // exist.
      AnswerCloudHttp(res, detail::CloudErrorAnswer(404, "NotFound", "No such operation"));
      return;
    }
    AnswerCloudHttp(res, impl->Route(CloudSurface::Admin, req.matches[1].str(), req.matches[2].str(), req.body));
  });
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // The library also calls this for error statuses set by the handlers above. Those already
    // carry a body, which must reach the client unchanged.
    if (!res.body.empty()) return;
    if (res.status == 413) {
      // The library's 413 is reported as 400 InvalidParams.
      AnswerCloudHttp(res, detail::CloudErrorAnswer(400, "InvalidParams", "The request body is too large"));
    } else if (res.status == 404) {
      AnswerCloudHttp(res, detail::CloudErrorAnswer(404, "NotFound", "No such operation"));
    } else {
      AnswerCloudHttp(res, detail::CloudErrorAnswer(res.status, "InvalidParams", "The request could not be read"));
    }
  });
}

// Stop has to come before Impl is destroyed: the serving thread uses it, and destroying a joinable
// std::thread terminates the process.
CloudHttpServer::~CloudHttpServer() { Stop(); }

int CloudHttpServer::Start() {
  // Already started: a second Start gives the same port and changes nothing.
  if (impl_->thread.joinable()) return port_;
  httplib::Server& s = impl_->server;
  if (impl_->options.port == 0) {
    // The system picks a free port and the call returns its number, or a negative one on failure,
    // which the check below catches.
    port_ = s.bind_to_any_port(impl_->options.host);
  } else {
    port_ = s.bind_to_port(impl_->options.host, impl_->options.port) ? impl_->options.port : -1;
  }
  if (port_ <= 0) throw std::runtime_error("cannot bind " + impl_->options.host);
  impl_->thread = std::thread([impl = impl_.get()] { impl->server.listen_after_bind(); });
  // The socket listens already; the thread only has to enter its loop.
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Waits for the loop to run, so that a Stop right after Start meets a running server.
  while (!s.is_running()) {
    if (std::chrono::steady_clock::now() > bound) {
      s.stop();
      impl_->thread.join();
      throw std::runtime_error("the server thread did not start");
    }
    std::this_thread::yield();
  }
  return port_;
}

// Does nothing when the server is not started, so it can be repeated. Don't call it from a request
// handler: the serving thread waits for its workers, and the join would then wait for the caller
// itself.
void CloudHttpServer::Stop() {
  if (!impl_->thread.joinable()) return;
  impl_->server.stop();
  impl_->thread.join();
}

}  // namespace services::cloud
