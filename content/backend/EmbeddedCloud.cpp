/*
 * Creates the remote configuration and realtime database services and installs one connection to
 * both for the current Context. Both are built before either is stored, so remoteConfig_ being set
 * means that both exist, and Serve and the destructor test only that.
 */
#include "content/backend/EmbeddedCloud.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "services/backend/BackendSettings.h"
#include "services/cloud/CloudApp.h"
#include "services/cloud/RealtimeDatabaseService.h"
#include "services/cloud/RemoteConfigService.h"

namespace content::backend {

EmbeddedCloud::EmbeddedCloud(const std::filesystem::path& dataDir) {
  using namespace services::cloud;
  try {
    RemoteConfigService::Options config;
    RealtimeDatabaseService::Options database;
    if (!dataDir.empty()) {
      std::filesystem::create_directories(dataDir);
      config.databasePath = (dataDir / "cloud_config.db").string();
      database.databasePath = (dataDir / "cloud_database.db").string();
    }
    // If the second constructor throws, the first service is dropped with its local and both
    // members stay null.
    auto remoteConfig = std::make_shared<RemoteConfigService>(config);
    auto tree = std::make_shared<RealtimeDatabaseService>(database);
    remoteConfig_ = std::move(remoteConfig);
    database_ = std::move(tree);
    Serve();
  } catch (const std::exception& e) {
    // The game runs on without them: the built-in tuning, and no heat map.
    engine::Log::Warning(std::string("The embedded cloud services did not start: ") + e.what());
  }
}

void EmbeddedCloud::Serve() {
  using namespace services::cloud;
  if (!remoteConfig_) return;
  const engine::Ref<services::backend::BackendSettings> settings = services::backend::BackendSettings::Instance();
  // A missing settings asset or an empty title id falls back to kLocalTitle.
  CloudApp::Install(std::make_shared<InProcessCloudConnection>(
      remoteConfig_, database_, settings && !settings->TitleId.empty() ? settings->TitleId : CloudApp::kLocalTitle));
}

void EmbeddedCloud::StopServing() { services::cloud::CloudApp::Install(nullptr); }

EmbeddedCloud::~EmbeddedCloud() {
  // After a failed start nothing was installed from here, so the Context's connection is left
  // alone.
  if (remoteConfig_) StopServing();
}

}  // namespace content::backend
