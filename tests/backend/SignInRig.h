#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/loading/ProgressBarController.h"
#include "app/seams/PlayFabAuthBase.h"
#include "backend/BackendQueueManager.h"
#include "backend/CommonDataManager.h"
#include "backend/PlayFabAuthManager.h"
#include "content/backend/BackendSeed.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Platform.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendService.h"
#include "services/backend/InProcessConnection.h"
#include "services/signin/testing/FakeSignInProviders.h"
#include "tests/support/CurrentContext.h"

namespace backend_test {

// A service of the build's seed in test mode, so that the fake providers' credentials sign in.
inline std::shared_ptr<services::backend::BackendService> TestModeService() {
  services::backend::BackendService::Options options;
  options.seedJson = std::string(content::backend::SeedJson());
  options.testMode = true;
  return std::make_shared<services::backend::BackendService>(options);
}

// The game's content, for the build's title id and realtime app id, on the platform of the test's choice.
inline engine::ContextOptions RigOptions(const std::string& platform) {
  engine::ContextOptions o = test_support::WithGameContent();
  o.platform = engine::PlatformFlags::FromName(platform);
  return o;
}

// One game client on a platform of the test's choice: the backend queue, the loading bar and the sign-in manager on
// a service in this process, the fake providers installed, and what the manager reports written down in order.
class SignInRig {
 public:
  explicit SignInRig(const std::string& platform = "linux",
                     std::shared_ptr<services::backend::BackendService> backend = TestModeService())
      : running(RigOptions(platform)), service(std::move(backend)) {
    services::backend::BackendClient::Install(std::make_shared<services::backend::InProcessConnection>(service));
    fakes.Install();
    PlayFabAuthBase::OnAuthSuccess->Subscribe([this](services::backend::LoginResult, engine::Ref<PlayFabAuthBase> a) {
      events.push_back("success " + std::string(AuthtypesName(a->authType)));
    });
    PlayFabAuthBase::OnAuthFailed->Subscribe([this](services::backend::BackendError, engine::Ref<PlayFabAuthBase> a) {
      events.push_back("failure " + std::string(AuthtypesName(a->authType)));
    });
    PlayFabAuthManager::OnNewUser->Subscribe([this] { events.push_back("new user"); });
    BackendQueueManager::OnCurruntQueueElement->Subscribe([this](std::string name) {
      if (name == PlayFabAuthManager::kAuthenticateRequest) ++signInsSent;
    });
  }

  ~SignInRig() { services::backend::BackendClient::Install(nullptr); }

  // The managers wake: the sign-in manager queues and sends its first sign-in.
  void Start() {
    bar = engine::GameObject::Create("Loading")->AddComponent<ProgressBarController>();
    queue = engine::GameObject::Create("BackendQueueManager")->AddComponent<BackendQueueManager>();
    engine::GameObject::Create("CommonDataManager")->AddComponent<CommonDataManager>();
    manager = engine::GameObject::Create("PlayFabAuthManager")->AddComponent<PlayFabAuthManager>();
    manager->requesEnd().Subscribe([this](engine::Ref<engine::Object>, EventArgs) {
      events.push_back("end");
      ++ends;
    });
  }

  // Simulated time in frames of 1/20 s.
  void Run(float seconds = 3.0f) { running.Step(test_support::FramesIn(seconds, kFrame), kFrame); }

  static constexpr float kFrame = 0.05f;

  test_support::CurrentContext running;
  engine::Context& ctx = running.context;
  engine::testing::LogCapture& logs = running.logs;
  std::shared_ptr<services::backend::BackendService> service;
  services::signin::testing::FakeSignInProviders fakes;
  engine::Ref<ProgressBarController> bar;
  engine::Ref<BackendQueueManager> queue;
  engine::Ref<PlayFabAuthManager> manager;
  // "success <type>", "failure <type>", "end", "new user", as they happen.
  std::vector<std::string> events;
  int signInsSent = 0;
  int ends = 0;
};

}  // namespace backend_test
