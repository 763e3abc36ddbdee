/*
 * Puts a BackendService behind an httplib server. The constructor only registers routes and
 * limits, Start() binds the port and runs the accept loop on its own thread, and Stop() or the
 * destructor ends that loop and joins the thread. An operation handler passes the name from the
 * path and the raw body to the service, then copies the returned status and JSON into the
 * response. Refusals made here are built as a BackendError, so callers parse one error shape.
 */
#include "services/backend/BackendHttpServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

namespace services::backend {

// httplib listens with a backlog of 5; dozens of clients connecting at once would have their handshakes dropped
// and retried a second later, or lost.
class Listener : public httplib::Server {
 public:
  // Works on httplib's own socket, so it must run after a bind; a second listen() on a listening
  // socket only changes its queue length.
  void WidenBacklog() { ::listen(svr_sock_, 1024); }
};

namespace {

void Answer(httplib::Response& res, const ServiceAnswer& answer) {
  res.status = answer.status;
  res.set_content(answer.body, "application/json");
}

ServiceAnswer Error(const char* code, int status, const char* message) {
  BackendError e;
  e.Error = code;
  e.HttpCode = status;
  e.HttpStatus = status == 404 ? "NotFound" : status == 403 ? "Forbidden" : "BadRequest";
  e.ErrorMessage = message;
  return {status, json::Encode(e)};
}

// Compares text exactly, so another 127.x.x.x address does not count; the third form is how an
// IPv4 caller appears on an IPv6 socket.
bool FromLoopback(const httplib::Request& req) {
  return req.remote_addr == "127.0.0.1" || req.remote_addr == "::1" || req.remote_addr == "::ffff:127.0.0.1";
}

}  // namespace

// Lives on the heap at a fixed address, because the route handlers and the server thread keep a
// raw pointer to it.
struct BackendHttpServer::Impl {
  std::shared_ptr<BackendService> service;
  Options options;
  Listener server;
  std::thread thread;
};

BackendHttpServer::BackendHttpServer(std::shared_ptr<BackendService> service, Options options)
    : impl_(std::make_unique<Impl>()) {
  impl_->service = std::move(service);
  impl_->options = std::move(options);
  Impl* impl = impl_.get();
  httplib::Server& s = impl->server;
  const int threads = impl->options.threads;
  // A connection holds a pool thread while it is kept alive, so this number bounds how many
  // clients are served at once.
  s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  s.set_keep_alive_max_count(100'000);
  s.set_tcp_nodelay(true);
  s.set_payload_max_length(BackendService::kMaxBodyBytes);

  s.Get("/check", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(kCheckPage), "text/html");
  });
  s.Get("/time", [impl](const httplib::Request&, httplib::Response& res) {
    Json doc = Json::object();
    doc["currentFileTime"] = impl->service->Now().ToFileTimeUtc();
    res.set_content(doc.dump(), "application/json");
  });
  if (impl->options.clientApi) {
    s.Post(R"(/Client/([A-Za-z]+))", [impl](const httplib::Request& req, httplib::Response& res) {
      Answer(res, impl->service->Handle(Surface::Client, req.matches[1].str(), req.get_header_value("X-Authorization"),
                                        req.body));
    });
    s.Post(R"(/Server/([A-Za-z]+))", [impl](const httplib::Request& req, httplib::Response& res) {
      Answer(res, impl->service->Handle(Surface::Server, req.matches[1].str(), {}, req.body));
    });
  }
  s.Post(R"(/Admin/([A-Za-z]+))", [impl](const httplib::Request& req, httplib::Response& res) {
    // Off unless asked for, and never for another machine even when the server listens more widely.
    if (!impl->options.admin || !FromLoopback(req)) {
      Answer(res, Error("NotFound", 404, "No such operation"));
      return;
    }
    Answer(res, impl->service->Handle(Surface::Admin, req.matches[1].str(), {}, req.body));
  });
  // Whatever httplib refuses by itself (too large a body, an unknown path) gets the service's error form.
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // httplib also calls this for error answers the service produced; those have a body already,
    // and the empty() checks below leave them as they are.
    if (res.status == 413) {
      Answer(res, Error("InvalidParams", 400, "The request body is larger than 65536 bytes"));
    } else if (res.status == 404 && res.body.empty()) {
      Answer(res, Error("NotFound", 404, "No such operation"));
    } else if (res.body.empty()) {
      Answer(res, Error("InvalidParams", res.status, "The request could not be read"));
    }
  });
  s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    Answer(res, Error("InternalServerError", 500, "The service could not complete the call"));
  });
}

BackendHttpServer::~BackendHttpServer() { Stop(); }

int BackendHttpServer::Start() {
  if (impl_->thread.joinable()) return port_;
  httplib::Server& s = impl_->server;
  if (impl_->options.port == 0) {
    port_ = s.bind_to_any_port(impl_->options.host);
  } else {
    port_ = s.bind_to_port(impl_->options.host, impl_->options.port) ? impl_->options.port : -1;
  }
  // Both kinds of failed bind arrive here as -1; no thread exists yet, so a later Start() tries
  // again.
  if (port_ <= 0) throw std::runtime_error("cannot bind " + impl_->options.host);
  impl_->server.WidenBacklog();
  impl_->thread = std::thread([impl = impl_.get()] { impl->server.listen_after_bind(); });
  // 0.11 has no wait_until_ready; the socket already listens, the thread only has to enter its loop.
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Waiting here makes IsRunning() true by the time the port is returned.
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

void BackendHttpServer::Stop() {
  if (!impl_->thread.joinable()) return;
  // stop() comes first: join() returns only after the accept loop has ended.
  impl_->server.stop();
  impl_->thread.join();
}

bool BackendHttpServer::IsRunning() const { return impl_->thread.joinable() && impl_->server.is_running(); }

// The port is known only after Start(). The path brings its own slash, as in "/check", since none
// is added here.
std::string BackendHttpServer::Url(std::string_view path) const {
  return "http://" + impl_->options.host + ":" + std::to_string(port_) + std::string(path);
}

}  // namespace services::backend
