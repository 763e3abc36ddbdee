/*
 * Runs the game's backend inside the process and points the current Context's clients at it. The
 * constructor starts the cloud services, the backend service and a loopback listener, registers
 * the token check for realtime logins, then calls Serve, which fills the network settings and
 * installs the client connection. A set service_ marks a complete start: Serve's backend half and
 * the destructor do nothing without it.
 */
#include "content/backend/EmbeddedBackend.h"

#include <exception>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "content/backend/BackendSeed.h"
#include "content/backend/EmbeddedCloud.h"
#include "engine/core/Log.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendHttpServer.h"
#include "services/backend/BackendJson.h"
#include "services/backend/BackendService.h"
#include "services/backend/BackendSettings.h"
#include "services/backend/InProcessConnection.h"
#include "services/realtime/InProcessNetwork.h"
#include "services/realtime/RoomServer.h"
#include "toolkit/net/NetworkManager.h"

namespace content::backend {

namespace {

// The room server's question to the backend, asked of the service object: is this the token it issued to that
// player for that app.
std::shared_ptr<services::realtime::IRealtimeAuthenticator> TokenCheck(
    std::shared_ptr<services::backend::BackendService> service) {
  using namespace services::backend;
  using Request = services::realtime::IRealtimeAuthenticator::Request;
  // The closure shares ownership of the service, so the service lives at least as long as this
  // authenticator.
  return std::make_shared<services::realtime::FunctionAuthenticator>(
      [service = std::move(service)](const Request& r, std::function<void(bool)> done) {
        const std::string body = json::Encode(ValidateRealtimeTokenRequest{r.userId, r.token, r.appId});
        const ServiceAnswer answer = service->Handle(Surface::Server, "ValidateRealtimeToken", {}, body);
        ValidateRealtimeTokenResult result;
        // Decode yields a true value on failure, hence the negation. A status of 401, for example,
        // answers false without looking at the body.
        done(answer.status == 200 && !json::Decode(answer.body, result) && result.Valid);
      });
}

}  // namespace

EmbeddedBackend::EmbeddedBackend(const std::filesystem::path& dataDir)
    : cloud_(std::make_unique<EmbeddedCloud>(dataDir)) {
  using namespace services::backend;
  // Work goes through locals until everything that can fail early has succeeded; an exception from
  // the service or listener leaves service_ null, and the cloud services keep running.
  try {
    BackendService::Options options;
    if (!dataDir.empty()) {
      std::filesystem::create_directories(dataDir);
      options.databasePath = (dataDir / "backend.db").string();
    }
    options.seedJson = std::string(SeedJson());
    options.randomSeed = std::random_device{}();
    auto service = std::make_shared<BackendService>(options);
    BackendHttpServer::Options listener;
    // The game's own calls go through InProcessConnection, so the listener leaves the client API
    // off.
    listener.clientApi = false;
    listener.threads = 4;
    auto monitor = std::make_unique<BackendHttpServer>(service, listener);
    // Started before Serve, which publishes this listener's URLs and port.
    monitor->Start();

    realtimeCheck_ = TokenCheck(service);
    services::realtime::InProcessNetwork::SetEmbeddedAuthenticator(realtimeCheck_);
    service_ = std::move(service);
    monitor_ = std::move(monitor);
    Serve();
  } catch (const std::exception& e) {
    // Without it the game still runs, signed out, as on a phone without a network.
    engine::Log::Warning(std::string("The embedded backend did not start: ") + e.what());
  }
}

void EmbeddedBackend::Serve() {
  using namespace services::backend;
  // Comes before the service check, so remote configuration is served even when the backend failed
  // to start.
  if (cloud_) cloud_->Serve();
  if (!service_) return;
  HalvernTools::NetworkSettings& s = HalvernTools::NetworkManager::Settings();
  s.internetCheckUrl = monitor_->Url("/check");
  s.timeServiceUrl = monitor_->Url("/time");
  s.pingHost = "127.0.0.1";
  s.pingPort = monitor_->port();
  engine::Ref<BackendSettings> settings = BackendSettings::Instance();
  BackendClient::Install(std::make_shared<InProcessConnection>(service_, settings ? settings->TitleId : ""));
}

void EmbeddedBackend::StopServing() {
  services::backend::BackendClient::Install(nullptr);
  EmbeddedCloud::StopServing();
}

EmbeddedBackend::~EmbeddedBackend() {
  // Cloud services that started alone are withdrawn by their own destructor.
  if (!service_) return;
  StopServing();
  services::realtime::InProcessNetwork::SetEmbeddedAuthenticator(nullptr);
  monitor_->Stop();
}

}  // namespace content::backend
