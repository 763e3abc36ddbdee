#include "content/backend/EmbeddedBackend.h"

#include <exception>
#include <random>
#include <string>

#include "content/backend/BackendSeed.h"
#include "engine/core/Log.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendHttpServer.h"
#include "services/backend/BackendService.h"
#include "services/backend/BackendSettings.h"
#include "services/backend/InProcessConnection.h"
#include "toolkit/net/NetworkManager.h"

namespace content::backend {

EmbeddedBackend::EmbeddedBackend(const std::filesystem::path& dataDir) {
  using namespace services::backend;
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
    listener.clientApi = false;
    listener.threads = 4;
    auto monitor = std::make_unique<BackendHttpServer>(service, listener);
    monitor->Start();

    HalvernTools::NetworkSettings& s = HalvernTools::NetworkManager::Settings();
    s.internetCheckUrl = monitor->Url("/check");
    s.timeServiceUrl = monitor->Url("/time");
    s.pingHost = "127.0.0.1";
    s.pingPort = monitor->port();

    engine::Ref<BackendSettings> settings = BackendSettings::Instance();
    BackendClient::Install(std::make_shared<InProcessConnection>(service, settings ? settings->TitleId : ""));
    service_ = std::move(service);
    monitor_ = std::move(monitor);
  } catch (const std::exception& e) {
    // Without it the game still runs, signed out, as on a phone without a network.
    engine::Log::Warning(std::string("The embedded backend did not start: ") + e.what());
  }
}

EmbeddedBackend::~EmbeddedBackend() {
  if (!service_) return;
  services::backend::BackendClient::Install(nullptr);
  monitor_->Stop();
}

}  // namespace content::backend
