// Remote configuration and the realtime database as the game starts them beside its embedded backend: their
// stores in the data folder, a value set on the service in effect from the next start of the game on.
#include "content/backend/EmbeddedCloud.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/settings/AimAssistContainer.h"
#include "backend/cloud/RemoteConfigs.h"
#include "content/backend/EmbeddedBackend.h"
#include "engine/core/Context.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/net/testing/LoopbackHttpServer.h"
#include "services/backend/BackendSettings.h"
#include "services/cloud/CloudApp.h"
#include "services/cloud/RemoteConfigService.h"
#include "tests/support/CurrentContext.h"
#include "toolkit/net/NetworkManager.h"

namespace content_test {
namespace {

std::filesystem::path MakeCloudTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "embedded-cloud-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// One start of the game on the data folder, booted until remote configuration has been activated.
float BootAndReadAssistFactor(const std::filesystem::path& dir, float setOnTheServiceFirst = 0.0f) {
  engine::Context ctx{test_support::WithGameContent(test_support::Quiet(dir))};
  engine::Context::Scope scope{ctx};
  engine::testing::LogCapture logs;
  content::backend::EmbeddedBackend backend(dir);
  EXPECT_TRUE(backend.Cloud().IsRunning());
  HalvernTools::NetworkManager::Settings().checkIntervalMs = 3'600'000;
  if (setOnTheServiceFirst != 0.0f) {
    backend.Cloud().RemoteConfig()->SetValue(services::cloud::CloudApp::Connection().TitleId(), "assist_factor",
                                             std::to_string(setOnTheServiceFirst));
  }
  ctx.Boot(0);
  for (int i = 0; i < 300 && !logs.Contains(engine::LogLevel::Info, "Remote configs activated"); ++i) {
    engine::testing::WaitForNetworkIdle(ctx);
    ctx.Frame(1.0f / 60);
  }
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Info, "Remote configs activated"));
  const float factor = AimAssistContainer::Instance()->AimAssistFactor;
  engine::testing::WaitForNetworkIdle(ctx);
  ctx.Quit();
  return factor;
}

TEST(EmbeddedCloud, ARemoteValueSetOnTheServiceIsInEffectFromTheNextStartOnTheSameDataFolder) {
  const std::filesystem::path dir = MakeCloudTempDir();
  {
    engine::Context ctx{test_support::WithGameContent()};
    engine::Context::Scope scope{ctx};
    const std::string title = services::backend::BackendSettings::Instance()->TitleId;
    content::backend::EmbeddedCloud cloud(dir);
    EXPECT_EQ(services::cloud::CloudApp::Connection().TitleId(), title) << "remote configuration is the title's";
  }
  EXPECT_FLOAT_EQ(BootAndReadAssistFactor(dir, 0.5f), 1.0f) << "this start read what was active when it began";
  EXPECT_TRUE(std::filesystem::exists(dir / "cloud_config.db"));
  EXPECT_FLOAT_EQ(BootAndReadAssistFactor(dir), 0.5f);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace content_test
