/*
 * Checks how the sign-in providers answer, first with none installed and then through scripted
 * fakes. A common thread is timing: a request returns before its callback runs, and the answer
 * comes with a later step. For Play Games, Facebook and the local user that step is a frame of the
 * current Context, while an Apple client waits for its own Update. Tests therefore look at the
 * result twice, once right after the request and once after the step.
 */
#include "services/signin/SignInProviders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/testing/QuietOptions.h"
#include "services/signin/testing/FakeSignInProviders.h"

namespace signin_test {
namespace {

using namespace services::signin;
using namespace services::signin::testing;

class SignInProvidersTest : public ::testing::Test {
 protected:
  // Declared before scope, which refers to it: members are constructed in this order and destroyed
  // in reverse, so the context outlives its scope.
  engine::Context ctx{engine::testing::QuietOptions()};
  engine::Context::Scope scope{ctx};
};

// A machine without the providers answers like one: nobody signs in, and nothing answers inside the call.
TEST_F(SignInProvidersTest, WithoutProvidersNobodySignsInAndAnswersComeLater) {
  std::optional<SignInStatus> status;
  std::optional<bool> local;
  SignInProviders::PlayGames().Authenticate(SignInInteractivity::CanPromptAlways, [&](SignInStatus s) { status = s; });
  SignInProviders::LocalUser().Authenticate([&](bool ok) { local = ok; });
  // Both optionals are still empty, which proves that neither callback ran inside its call.
  EXPECT_FALSE(status || local);
  ctx.Frame(0.02f);
  EXPECT_EQ(status, SignInStatus::NotAuthenticated);
  EXPECT_EQ(local, false);
  EXPECT_TRUE(SignInProviders::PlayGames().GetServerAuthCode().empty());
  EXPECT_TRUE(SignInProviders::LocalUser().id().empty());
  EXPECT_FALSE(SignInProviders::Facebook().IsInitialized());
  EXPECT_FALSE(SignInProviders::Apple().IsCurrentPlatformSupported());

  // Each Context has its own: one installed here is not the other's.
  auto fake = std::make_shared<FakePlayGamesClient>();
  // The fake is passed as the interface type, and the test keeps its own pointer so that it can
  // compare addresses later.
  SignInProviders::Install(std::shared_ptr<IPlayGamesClient>(fake));
  engine::Context other{engine::testing::QuietOptions()};
  {
    engine::Context::Scope otherScope(other);
    EXPECT_NE(&SignInProviders::PlayGames(), fake.get());
  }
  // The inner scope has ended, so the lookup is back in ctx and finds the fake again.
  EXPECT_EQ(&SignInProviders::PlayGames(), fake.get());
  // An empty pointer of the same interface type takes the fake out again.
  SignInProviders::Install(std::shared_ptr<IPlayGamesClient>());
  EXPECT_NE(&SignInProviders::PlayGames(), fake.get());
}

TEST_F(SignInProvidersTest, PlayGamesFollowsItsScriptAndHandsOutACodeOnlyWhenSignedIn) {
  FakePlayGamesClient client("alice");
  // Two entries for three attempts: once the script is used up, the third one succeeds.
  client.Script({SignInStatus::UiSignInRequired, SignInStatus::Canceled});
  std::vector<SignInStatus> seen;
  std::vector<std::string> codes;
  for (int i = 0; i < 3; ++i) {
    client.Authenticate(SignInInteractivity::CanPromptAlways, [&](SignInStatus s) {
      seen.push_back(s);
      // The code is read inside the callback, so it shows what the client hands out at the moment
      // of each answer: nothing for the first two.
      codes.push_back(client.GetServerAuthCode());
    });
    // One frame per attempt delivers its answer before the next attempt starts.
    ctx.Frame(0.02f);
  }
  EXPECT_EQ(seen, (std::vector<SignInStatus>{SignInStatus::UiSignInRequired, SignInStatus::Canceled,
                                             SignInStatus::Success}));
  EXPECT_EQ(codes, (std::vector<std::string>{"", "", "fake-google:alice"}));
  client.SignOut();
  EXPECT_EQ(client.GetServerAuthCode(), "");
  EXPECT_EQ(SignInStatusName(SignInStatus::AlreadyInProgress), "AlreadyInProgress");
  // A number outside the enum gets a name too, so logging an unexpected status still works.
  EXPECT_EQ(SignInStatusName(static_cast<SignInStatus>(42)), "Unknown");
}

TEST_F(SignInProvidersTest, FacebookOutcomesLeaveATokenOnlyOnSuccess) {
  struct Case {
    FakeOutcome outcome;
    bool loggedIn;
    bool cancelled;
    bool error;
  };
  // Each outcome gets a fresh client, so a token from the successful case cannot leak into the
  // next ones.
  for (const Case& c : {Case{FakeOutcome::Success, true, false, false}, Case{FakeOutcome::Cancel, false, true, false},
                        Case{FakeOutcome::Error, false, false, true}}) {
    FakeFacebookClient client(c.outcome, "bob");
    std::optional<FacebookLoginResult> answer;
    client.LogInWithReadPermissions({"public_profile", "email"}, [&](const FacebookLoginResult& r) { answer = r; });
    EXPECT_FALSE(answer);
    ctx.Frame(0.02f);
    // ASSERT, because the lines below read through the optional.
    ASSERT_TRUE(answer);
    EXPECT_EQ(client.IsLoggedIn(), c.loggedIn);
    EXPECT_EQ(answer->Cancelled, c.cancelled);
    // A cancelled login leaves Error empty, so callers have to look at Cancelled to tell it from a
    // failure.
    EXPECT_EQ(!answer->Error.empty(), c.error);
    if (c.loggedIn) {
      EXPECT_EQ(client.CurrentAccessToken()->TokenString, "fake-fb:bob");
      // The token lists the permissions that were asked for, in the same order.
      EXPECT_EQ(client.CurrentAccessToken()->Permissions, (std::vector<std::string>{"public_profile", "email"}));
    } else {
      EXPECT_FALSE(client.CurrentAccessToken());
    }
  }
}

// Sign in with Apple answers from its client's Update only, and each client is a session of its own.
TEST_F(SignInProvidersTest, AppleAnswersWaitForTheClientsUpdate) {
  FakeAppleAuthProvider provider(FakeOutcome::Success, "carol");
  std::shared_ptr<IAppleAuthClient> client = provider.CreateClient();
  std::optional<std::string> token;
  client->LoginWithAppleId({LoginOptions::IncludeFullName | LoginOptions::IncludeEmail, "", ""},
                           [&](const AppleIdCredential& c) {
                             // The identity token arrives as bytes and is turned into text for the
                             // comparison.
                             token = std::string(c.IdentityToken.begin(), c.IdentityToken.end());
                           },
                           [](const AppleError&) { FAIL() << "no error was scripted"; });
  // A frame of the Context is not enough here: the token must still be missing until Update is
  // called on the client.
  ctx.Frame(0.02f);
  EXPECT_FALSE(token);
  client->Update();
  EXPECT_EQ(token, "fake-apple:carol");
  ASSERT_EQ(provider.requests().size(), 1u);
  EXPECT_EQ(provider.requests()[0].Options, LoginOptions::IncludeFullName | LoginOptions::IncludeEmail);

  // The outcome is changed before the next client is made, so the second session starts with the
  // cancel.
  provider.SetOutcome(FakeOutcome::Cancel);
  client = provider.CreateClient();
  std::optional<std::string> reason;
  client->LoginWithAppleId({}, [](const AppleIdCredential&) { FAIL() << "the sign-in was cancelled"; },
                           [&](const AppleError& e) { reason = e.Reason; });
  client->Update();
  // A cancel goes to the error callback with this reason, and the success callback would fail the
  // test.
  EXPECT_EQ(reason, "Canceled");
  EXPECT_EQ(provider.clientsMade, 2);
}

}  // namespace
}  // namespace signin_test
