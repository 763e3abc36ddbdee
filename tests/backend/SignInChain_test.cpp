/*
 * Plays whole sign-in chains on one simulated client and compares the ordered reports with a list.
 * A table row arranges fakes and saved prefs on a SignInRig, the managers start, and simulated
 * frames let the queue, the providers and the in-process service answer one another. Rows with a
 * button press need a finished platform sign-in first, then clear the reports so that the list
 * starts at the press. The rig's subscriptions write the event strings, and its counters of sent
 * and ended sign-ins run on through both phases. Two tests at the end check the Play Games delay
 * and a duplicate component.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/PlayFabAuthManager.h"
#include "backend/PlayFabGameCenterGooglePlayAuth.h"
#include "services/backend/BackendJson.h"
#include "tests/backend/SignInRig.h"

namespace backend_test {
namespace {

using services::signin::SignInStatus;
using services::signin::testing::FakeAppleAuthProvider;
using services::signin::testing::FakeFacebookClient;
using services::signin::testing::FakeOutcome;
using Events = std::vector<std::string>;

enum class Press { None, Facebook, Apple };

// One row of the table. An empty arrange or beforePress is skipped by the test body, and
// beforePress has an effect only together with a press.
struct ChainCase {
  const char* name;
  const char* platform;
  // Fakes and prefs before the manager wakes.
  std::function<void(SignInRig&)> arrange;
  Press press = Press::None;
  // Between the first sign-in and the press.
  std::function<void(SignInRig&)> beforePress;
  // What the manager reports from its start, or from the press on.
  Events expected;
};

// gtest puts this into the full test name, so it may hold only letters, digits and underscores and
// must be unique within one instantiation. LinkRefused occurs under both Facebook and Apple, which
// the instantiation prefix keeps apart.
std::string CaseName(const ::testing::TestParamInfo<ChainCase>& info) { return info.param.name; }

// Play Games gives these statuses in turn, one per attempt, and succeeds once they run out:
// {InternalError} fails the first try and lets the second through.
void Script(SignInRig& rig, std::vector<SignInStatus> statuses) { rig.fakes.playGames->Script(std::move(statuses)); }
// Has to come before Start: the manager picks its first sign-in component from this key when it
// wakes.
void SavedType(SignInRig& rig, Authtypes type) {
  rig.ctx.GetPrefs().SetInt(PlayFabAuthManager::kAuthTypeKey, static_cast<int>(type));
}
// Swapping the pointer isn't enough, since the rig's constructor has already installed the earlier
// set of fakes; Install has to run again for the new one to be used.
void UseFacebook(SignInRig& rig, FakeOutcome outcome, bool initialized = true) {
  rig.fakes.facebook = std::make_shared<FakeFacebookClient>(outcome, "player", initialized);
  rig.fakes.Install();
}
// Same swap as for Facebook. The user "player" has to match the identity token that the
// LinkRefused row claims for another account, or the link would go through.
void UseApple(SignInRig& rig, FakeOutcome outcome, bool supported = true) {
  rig.fakes.apple = std::make_shared<FakeAppleAuthProvider>(outcome, "player", supported);
  rig.fakes.Install();
}

// Another account takes `credential` first, through the service itself.
void ClaimedElsewhere(SignInRig& rig, const char* operation, const std::string& body) {
  using namespace services::backend;
  // Talks to the service directly instead of through BackendClient, so the session of the client
  // under test stays as it is. The last argument lets the unknown id make a new account, whose
  // ticket then authorizes the link.
  ServiceAnswer login = rig.service->Handle(
      "LoginWithCustomID", "", json::Encode(LoginWithCustomIDRequest{rig.service->TitleId(), "someone-else", true}));
  ASSERT_EQ(login.status, 200) << login.body;
  LoginResult session;
  // Decode returns an error value, so false means that the text was read.
  ASSERT_FALSE(json::Decode(login.body, session));
  ServiceAnswer link = rig.service->Handle(operation, session.SessionTicket, body);
  ASSERT_EQ(link.status, 200) << link.body;
}

// A first platform sign-in: the success is reported before the request ends, and the new account
// is announced after that. The comparison is exact, so the order counts as well as the entries.
const Events kSignedIn{"success GameCenterGooglePlay", "end", "new user"};
// The platform sign-in failed for the first time: the device account, then the platform sign-in again, which the
// scripted Play Games now lets through (on Android as a Google account of its own).
const Events kFellBackOnAndroid{"failure GameCenterGooglePlay", "end", "success Silent", "end", "new user",
                                "success GameCenterGooglePlay", "end", "new user"};
// A refused link on the iPhone: the device account, then Game Center finds the account of the start again.
const Events kLinkRefusedOnIphone{"end", "success Silent", "end", "new user", "success GameCenterGooglePlay", "end"};

class SignInChainTest : public ::testing::TestWithParam<ChainCase> {};

// Every sign-in the queue sends ends (the queue and the loading bar go on), whatever the provider does, and the
// manager reports what each outcome calls for.
TEST_P(SignInChainTest, EverySignInThatIsSentEnds) {
  const ChainCase& c = GetParam();
  SignInRig rig(c.platform);
  if (c.arrange) c.arrange(rig);
  rig.Start();
  // Four seconds are about 80 frames of 0.05 s, room for the longest chain here: a failed platform
  // sign-in, the silent one, then the platform again with its one-second wait before the code is
  // read.
  rig.Run(4.0f);
  if (c.press != Press::None) {
    // A press links to the account of the current session, so a platform success must come first;
    // the ASSERT stops the row here if there was none.
    ASSERT_EQ(rig.events.front(), "success GameCenterGooglePlay");
    if (c.beforePress) c.beforePress(rig);
    // Cleared after beforePress, so that reports caused by the arranging stay out of the
    // comparison too.
    rig.events.clear();
    if (c.press == Press::Facebook) rig.manager->SetupAuthWithFacebook();
    if (c.press == Press::Apple) rig.manager->SetupAuthWithApple();
    rig.Run(4.0f);
  }
  EXPECT_EQ(rig.events, c.expected);
  // The counters aren't reset with the events, so they cover both phases: a linked iPhone row has
  // 2 sent and 2 ended, though its list shows one end. A request that ended twice or not at all
  // would upset the balance.
  EXPECT_EQ(rig.ends, rig.signInsSent);
  EXPECT_TRUE(rig.queue->BackEndRequists->empty());
}

// The failing statuses fall into three groups. UiSignInRequired and InternalError are tried again
// up to a cap, so one doesn't show in the reports and four in a row fail the sign-in;
// DeveloperError, NetworkError and AlreadyInProgress fail at the first answer; Canceled, Failed
// and NotAuthenticated go on to the custom id. A first failure gives three ends: the failed
// sign-in, the device account and the platform account.
INSTANTIATE_TEST_SUITE_P(
    PlayGames, SignInChainTest,
    ::testing::Values(
        ChainCase{"Success", "android", [](SignInRig& r) { Script(r, {SignInStatus::Success}); }, Press::None, {},
                  kSignedIn},
        ChainCase{"UiSignInRequiredOnceThenSuccess", "android",
                  [](SignInRig& r) { Script(r, {SignInStatus::UiSignInRequired}); }, Press::None, {}, kSignedIn},
        ChainCase{"InternalErrorOnceThenSuccess", "android",
                  [](SignInRig& r) { Script(r, {SignInStatus::InternalError}); }, Press::None, {}, kSignedIn},
        ChainCase{"UiSignInRequiredPastTheCap", "android",
                  [](SignInRig& r) { Script(r, std::vector<SignInStatus>(4, SignInStatus::UiSignInRequired)); },
                  Press::None, {}, kFellBackOnAndroid},
        ChainCase{"InternalErrorPastTheCap", "android",
                  [](SignInRig& r) { Script(r, std::vector<SignInStatus>(4, SignInStatus::InternalError)); },
                  Press::None, {}, kFellBackOnAndroid},
        ChainCase{"DeveloperError", "android", [](SignInRig& r) { Script(r, {SignInStatus::DeveloperError}); },
                  Press::None, {}, kFellBackOnAndroid},
        ChainCase{"NetworkError", "android", [](SignInRig& r) { Script(r, {SignInStatus::NetworkError}); },
                  Press::None, {}, kFellBackOnAndroid},
        ChainCase{"AlreadyInProgress", "android", [](SignInRig& r) { Script(r, {SignInStatus::AlreadyInProgress}); },
                  Press::None, {}, kFellBackOnAndroid},
        ChainCase{"FailureAfterTheFirstFallsBackNoMore", "android",
                  [](SignInRig& r) {
                    Script(r, {SignInStatus::DeveloperError});
                    // With this flag already set the silent fallback counts as used up, so the
                    // same DeveloperError that gives three ends above stops here after one.
                    r.ctx.GetPrefs().SetInt(PlayFabAuthManager::kHasFaildGALoginKey, 1);
                  },
                  Press::None, {}, Events{"failure GameCenterGooglePlay", "end"}},
        // These three sign in with the custom id instead, still reported as the platform sign-in.
        ChainCase{"Canceled", "android", [](SignInRig& r) { Script(r, {SignInStatus::Canceled}); }, Press::None, {},
                  kSignedIn},
        ChainCase{"Failed", "android", [](SignInRig& r) { Script(r, {SignInStatus::Failed}); }, Press::None, {},
                  kSignedIn},
        ChainCase{"NotAuthenticated", "android", [](SignInRig& r) { Script(r, {SignInStatus::NotAuthenticated}); },
                  Press::None, {}, kSignedIn}),
    CaseName);

// The fake local user authenticates unless told otherwise. When it refuses, the custom id takes
// over and the reports are the same, so kSignedIn fits both iPhone rows.
INSTANTIATE_TEST_SUITE_P(
    Platforms, SignInChainTest,
    ::testing::Values(
        ChainCase{"GameCenter", "ios", nullptr, Press::None, {}, kSignedIn},
        ChainCase{"GameCenterRefusedFallsToTheCustomId", "ios",
                  [](SignInRig& r) { r.fakes.localUser->SetAuthenticates(false); }, Press::None, {}, kSignedIn},
        ChainCase{"LinuxTakesTheCustomId", "linux", nullptr, Press::None, {}, kSignedIn},
        // On Linux the platform sign-in after the silent one is the same custom id, so the same account.
        ChainCase{"SilentThenPlatformOnLinux", "linux", [](SignInRig& r) { SavedType(r, Authtypes::Silent); },
                  Press::None, {}, Events{"success Silent", "end", "new user", "success GameCenterGooglePlay", "end"}}),
    CaseName);

// A press on the iPhone reports a bare end whether the link was made, cancelled or never begun. A
// failure event comes when the service turns the link down, and that sets off the fallback chain.
INSTANTIATE_TEST_SUITE_P(
    Facebook, SignInChainTest,
    ::testing::Values(
        ChainCase{"NotInitialised", "ios", [](SignInRig& r) { UseFacebook(r, FakeOutcome::Success, false); },
                  Press::Facebook, {}, Events{"end"}},
        ChainCase{"Cancelled", "ios", [](SignInRig& r) { UseFacebook(r, FakeOutcome::Cancel); }, Press::Facebook, {},
                  Events{"end"}},
        ChainCase{"ProviderError", "ios", [](SignInRig& r) { UseFacebook(r, FakeOutcome::Error); }, Press::Facebook,
                  {}, Events{"end"}},
        ChainCase{"Linked", "ios", [](SignInRig& r) { UseFacebook(r, FakeOutcome::Success); }, Press::Facebook, {},
                  Events{"end"}},
        ChainCase{"LinkRefused", "ios", [](SignInRig& r) { UseFacebook(r, FakeOutcome::Success); }, Press::Facebook,
                  // Already linked to another Facebook user.
                  [](SignInRig& r) {
                    bool done = false;
                    // Runs in the session that the first sign-in opened, so "fake-fb:first" is
                    // linked to the player's own account. At the press the fake offers "player", a
                    // second Facebook user for that account, and the service refuses it.
                    services::backend::BackendClient::LinkFacebookAccount(
                        {"fake-fb:first", true}, [&](const auto&) { done = true; }, [](const auto&) {});
                    // Gives the answer frames to arrive. The error callback does nothing, so a
                    // failed link leaves done false and the ASSERT catches it.
                    r.Run(0.2f);
                    ASSERT_TRUE(done);
                  },
                  [] {
                    // The full list has three ends: the refused link, the silent sign-in and the
                    // platform sign-in. No new user follows the last, because that account was
                    // made at the start.
                    Events e{"failure Facebook"};
                    e.insert(e.end(), kLinkRefusedOnIphone.begin(), kLinkRefusedOnIphone.end());
                    return e;
                  }()},
        ChainCase{"SignsInWhenItWasTheSavedType", "linux",
                  [](SignInRig& r) {
                    UseFacebook(r, FakeOutcome::Success);
                    // Unlike a saved Silent, a saved Facebook type brings no platform sign-in
                    // after it: the chain is over after one request.
                    SavedType(r, Authtypes::Facebook);
                  },
                  Press::None, {}, Events{"success Facebook", "end", "new user"}}),
    CaseName);

// Mirrors the Facebook rows, but the refusal has the opposite cause: here the identity already
// belongs to another account, while there the player's account already has another identity.
INSTANTIATE_TEST_SUITE_P(
    Apple, SignInChainTest,
    ::testing::Values(
        ChainCase{"NotSupported", "ios", [](SignInRig& r) { UseApple(r, FakeOutcome::Success, false); }, Press::Apple,
                  {}, Events{"end"}},
        ChainCase{"Cancelled", "ios", [](SignInRig& r) { UseApple(r, FakeOutcome::Cancel); }, Press::Apple, {},
                  Events{"end"}},
        ChainCase{"ProviderError", "ios", [](SignInRig& r) { UseApple(r, FakeOutcome::Error); }, Press::Apple, {},
                  Events{"end"}},
        ChainCase{"Linked", "ios", [](SignInRig& r) { UseApple(r, FakeOutcome::Success); }, Press::Apple, {},
                  Events{"end"}},
        ChainCase{"LinkRefused", "ios", [](SignInRig& r) { UseApple(r, FakeOutcome::Success); }, Press::Apple,
                  [](SignInRig& r) { ClaimedElsewhere(r, "LinkApple", R"({"IdentityToken":"fake-apple:player"})"); },
                  [] {
                    Events e{"failure Apple"};
                    e.insert(e.end(), kLinkRefusedOnIphone.begin(), kLinkRefusedOnIphone.end());
                    return e;
                  }()},
        ChainCase{"SignsInWhenItWasTheSavedType", "ios",
                  [](SignInRig& r) {
                    UseApple(r, FakeOutcome::Success);
                    // Apple is the first sign-in here and makes the account itself, hence the new
                    // user, which a plain link doesn't bring.
                    SavedType(r, Authtypes::Apple);
                  },
                  Press::None, {}, Events{"success Apple", "end", "new user"}},
        // Away from the phones the Apple button also signs in with the custom id; that report ends the request
        // and the link after it ends nothing more.
        ChainCase{"LinkedOnLinux", "linux", [](SignInRig& r) { UseApple(r, FakeOutcome::Success); }, Press::Apple, {},
                  Events{"success Apple", "end"}}),
    CaseName);

// Steps time around the one-second wait: at 0.9 s Play Games has signed in and been activated but
// its code is unread, at 1.2 s the code has been read, and another 0.5 s leaves the service time
// to answer.
TEST(SignInChain, TheGoogleSignInWaitsASecondAfterPlayGamesAndSendsItsCode) {
  SignInRig rig("android");
  rig.Start();
  rig.Run(0.9f);
  // A reference to the fake itself, so the counters read below show its state after each Run.
  const auto& playGames = *rig.fakes.playGames;
  ASSERT_EQ(playGames.signIns, 1);
  EXPECT_EQ(playGames.interactivity, services::signin::SignInInteractivity::CanPromptAlways);
  ASSERT_TRUE(playGames.configuration);
  EXPECT_EQ(playGames.configuration->scopes, std::vector<std::string>{"profile"});
  EXPECT_TRUE(playGames.configuration->requestServerAuthCode);
  EXPECT_FALSE(playGames.configuration->forceRefresh);
  EXPECT_EQ(playGames.activations, 1);
  EXPECT_EQ(playGames.codeReads, 0) << "the code is read no earlier than a second after the sign-in";
  rig.Run(0.3f);
  EXPECT_EQ(playGames.codeReads, 1);
  rig.Run(0.5f);
  EXPECT_EQ(rig.events, kSignedIn);

  // The account is the Google identity of that code.
  using namespace services::backend;
  // The same code goes straight to the service with account creation off, so a 200 means that an
  // account for it exists already; the equal ids then show that it is the one the manager signed
  // in to.
  ServiceAnswer again = rig.service->Handle(
      "LoginWithGoogleAccount", "",
      json::Encode(LoginWithGoogleAccountRequest{rig.service->TitleId(), "fake-google:player", false}));
  LoginResult found;
  ASSERT_EQ(again.status, 200) << again.body;
  ASSERT_FALSE(json::Decode(again.body, found));
  EXPECT_EQ(found.PlayFabId, PlayFabAuthManager::PlayFabId());
}

// The manager's start has made the first component and set it as Instance. A second one on the
// same game object must give way without replacing Instance or taking the manager along.
TEST(SignInChain, ASecondPlatformComponentRemovesItselfAndLeavesTheObject) {
  SignInRig rig("linux");
  rig.Start();
  const engine::Ref<PlayFabGameCenterGooglePlayAuth> first = PlayFabGameCenterGooglePlayAuth::Instance();
  ASSERT_TRUE(first);
  EXPECT_EQ(engine::Ref<PlayFabAuthBase>(first), *rig.manager->m_AuthBase);
  const engine::Ref<PlayFabGameCenterGooglePlayAuth> second =
      rig.manager->gameObject().AddComponent<PlayFabGameCenterGooglePlayAuth>();
  rig.Run(0.1f);
  // A Ref to a destroyed object tests false. The manager sits on the same game object, so its Ref
  // staying true shows that only the component went.
  EXPECT_FALSE(second);
  EXPECT_TRUE(first);
  EXPECT_TRUE(rig.manager);
  EXPECT_EQ(PlayFabGameCenterGooglePlayAuth::Instance(), first);
}

}  // namespace
}  // namespace backend_test
