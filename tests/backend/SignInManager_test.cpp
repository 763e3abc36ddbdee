#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/loading/ProgressBarComponentBase.h"
#include "backend/PlayFabAppleAuth.h"
#include "backend/PlayFabAuthManager.h"
#include "backend/PlayFabFaceBookAuth.h"
#include "backend/PlayFabGameCenterGooglePlayAuth.h"
#include "backend/SilentlyAuthenticate.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/testing/LogCapture.h"
#include "services/backend/BackendJson.h"
#include "services/backend/BackendSettings.h"
#include "tests/backend/FakeOwner.h"
#include "tests/backend/SignInRig.h"

namespace backend_test {
namespace {

using Names = std::vector<std::string>;

TEST(SignInManager, TheSavedTypePicksTheComponentAndTheFirstSignInShowsOnTheLoadingBar) {
  struct Case {
    std::optional<int> saved;
    const char* component;  // null: none
  };
  for (const Case& c : {Case{std::nullopt, "PlayFabGameCenterGooglePlayAuth"}, Case{0, nullptr},
                        Case{1, "SilentlyAuthenticate"}, Case{2, "PlayFabGameCenterGooglePlayAuth"},
                        Case{3, "PlayFabFaceBookAuth"}, Case{4, "PlayFabAppleAuth"}, Case{9, "SilentlyAuthenticate"},
                        Case{-1, "SilentlyAuthenticate"}}) {
    SCOPED_TRACE(c.saved ? std::to_string(*c.saved) : std::string("fresh install"));
    SignInRig rig;
    if (c.saved) rig.ctx.GetPrefs().SetInt(PlayFabAuthManager::kAuthTypeKey, *c.saved);
    rig.Start();
    const engine::Ref<PlayFabAuthBase> auth = *rig.manager->m_AuthBase;
    if (c.component == nullptr) {
      EXPECT_FALSE(auth);
      EXPECT_EQ(rig.signInsSent, 0);
      EXPECT_TRUE(rig.bar->Progresses().empty());
      continue;
    }
    ASSERT_TRUE(auth);
    EXPECT_EQ(auth->TypeName(), c.component);
    EXPECT_EQ(&auth->gameObject(), &rig.manager->gameObject());
    EXPECT_EQ(rig.signInsSent, 1) << "sent at once";
    ASSERT_EQ(rig.bar->Progresses().size(), 1u);
    EXPECT_EQ(rig.bar->Progresses()[0]->TypeName(), "ProgressBar_BackEndQueueOperation");
    EXPECT_EQ(rig.bar->Progresses()[0]->GetProgressID(), "Authenticate");
  }
}

// The loads that the other managers queue from the success leave first, by priority; the platform sign-in that a
// silent success asks for comes behind them, without a loading-bar entry.
TEST(SignInManager, ASilentSuccessQueuesThePlatformSignInBehindTheLoads) {
  SignInRig rig;
  rig.ctx.GetPrefs().SetInt(PlayFabAuthManager::kAuthTypeKey, static_cast<int>(Authtypes::Silent));
  Names dispatched;
  BackendQueueManager::OnCurruntQueueElement->Subscribe([&](std::string name) { dispatched.push_back(name); });
  engine::Ref<FakeOwner> title = engine::GameObject::Create("Title")->AddComponent<FakeOwner>();
  engine::Ref<FakeOwner> account = engine::GameObject::Create("Account")->AddComponent<FakeOwner>();
  bool queued = false;
  PlayFabAuthManager::OnAuthSuccess->Subscribe([&](services::backend::LoginResult) {
    if (queued) return;
    queued = true;
    auto queue = BackendQueueManager::Instance();
    queue->AddBackEndRequist(account->Request("GetAccountInfo"), engine::Ref<IQueueable>(account), true, 100,
                             "GetAccountInfo");
    queue->AddBackEndRequist(title->Request("GetTitleData"), engine::Ref<IQueueable>(title), true, 10,
                             "GetTitleData");
    queue->AddBackEndRequist(title->Request("GetTitleNews"), engine::Ref<IQueueable>(title), true, 10,
                             "GetTitleNews");
  });
  rig.Start();
  rig.Run(0.1f);
  EXPECT_EQ(rig.ctx.GetPrefs().GetInt(PlayFabAuthManager::kAuthTypeKey), static_cast<int>(Authtypes::Silent));
  EXPECT_EQ((*rig.manager->m_AuthBase)->TypeName(), "PlayFabGameCenterGooglePlayAuth");
  // The platform sign-in's own start sent the title data, and the silent request's end the news beside it.
  EXPECT_EQ(dispatched, (Names{"Authenticate", "GetTitleData", "GetTitleNews"}));
  // Both title requests were in flight, so the one end sends the two that are left.
  title->End();
  EXPECT_EQ(dispatched, (Names{"Authenticate", "GetTitleData", "GetTitleNews", "GetAccountInfo", "Authenticate"}));
  account->End();
  rig.Run(0.5f);
  EXPECT_EQ(rig.ctx.GetPrefs().GetInt(PlayFabAuthManager::kAuthTypeKey),
            static_cast<int>(Authtypes::GameCenterGooglePlay));
  const std::vector<std::shared_ptr<ProgressBarComponentBase>> entries = rig.bar->Progresses();
  Names ids;
  for (const auto& entry : entries) ids.push_back(entry->GetProgressID());
  EXPECT_EQ(ids, (Names{"Authenticate", "GetAccountInfo", "GetTitleData", "GetTitleNews"}));
}

// The session's id, ticket and realtime token are kept for the game and never written to the log; the token is
// asked for with the realtime app id of the build's settings.
TEST(SignInManager, TheSessionAndTheRealtimeTokenAreKeptAndNeverLogged) {
  SignInRig rig;
  engine::testing::LogCapture& log = rig.logs;
  rig.Start();
  rig.Run(0.5f);
  const std::string player = PlayFabAuthManager::PlayFabId();
  const std::string ticket = PlayFabAuthManager::SessionTicket();
  const std::string token = PlayFabAuthManager::PhotonToken();
  ASSERT_FALSE(player.empty());
  ASSERT_FALSE(ticket.empty());
  ASSERT_FALSE(token.empty());

  using namespace services::backend;
  const std::string appId = BackendSettings::Instance()->RealtimeAppId;
  ASSERT_FALSE(appId.empty());
  ServiceAnswer check = rig.service->Handle(Surface::Server, "ValidateRealtimeToken", {},
                                            json::Encode(ValidateRealtimeTokenRequest{player, token, appId}));
  ValidateRealtimeTokenResult valid;
  ASSERT_FALSE(json::Decode(check.body, valid));
  EXPECT_TRUE(valid.Valid);

  // A result without them, as a link gives, keeps the session.
  rig.manager->HandleAuthSuccess(LoginResult{}, engine::Ref<PlayFabAuthBase>(*rig.manager->m_AuthBase));
  EXPECT_EQ(PlayFabAuthManager::PlayFabId(), player);
  EXPECT_EQ(PlayFabAuthManager::SessionTicket(), ticket);
  rig.Run(0.2f);

  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "signed in (GameCenterGooglePlay, new account)"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Authenticate"));
  const std::string device = engine::SystemInfo::deviceUniqueIdentifier();
  for (const engine::LogLine& line : log.Lines()) {
    for (const std::string& secret : {player, ticket, token, PlayFabAuthManager::PhotonToken(), device}) {
      EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }
  }
}

TEST(SignInManager, ARefusedTokenRequestIsLoggedAndLeavesTheTokenEmpty) {
  SignInRig rig;
  services::backend::BackendSettings::Instance()->RealtimeAppId = "not-this-titles-app";
  engine::testing::LogCapture& log = rig.logs;
  rig.Start();
  rig.Run(0.5f);
  EXPECT_FALSE(PlayFabAuthManager::PlayFabId().empty());
  EXPECT_TRUE(PlayFabAuthManager::PhotonToken().empty());
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "Photon Auth ErrorThe realtime application id is not this title's"));
}

// Without a backend every sign-in fails: the platform one falls back once to the silent one, which has no fallback,
// and the first sign-in's loading-bar entry still completes.
TEST(SignInManager, WithoutABackendTheChainEndsAfterTheSilentSignIn) {
  SignInRig rig;
  services::backend::BackendClient::Install(nullptr);
  rig.Start();
  rig.Run(1.0f);
  EXPECT_EQ(rig.events, (Names{"failure GameCenterGooglePlay", "end", "failure Silent", "end"}));
  EXPECT_EQ(rig.ctx.GetPrefs().GetInt(PlayFabAuthManager::kHasFaildGALoginKey), 1);
  EXPECT_TRUE(PlayFabAuthManager::PlayFabId().empty());
  ASSERT_EQ(rig.bar->Progresses().size(), 1u);
  EXPECT_EQ(rig.bar->Progresses()[0]->GetProgress(), 1.0f);
}

}  // namespace
}  // namespace backend_test
