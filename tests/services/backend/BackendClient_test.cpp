/*
 * Exercises the static BackendClient calls against the connection a Context has before anything is
 * installed, with no service behind it. Requests are answered on a later frame, so the tests send,
 * see that nothing has arrived, step the fixture's Context once and then read the answer. Local()
 * scripts that built-in connection with a sign-in, a clock and a failure. Installed connections
 * and sign-in state follow the current Context, which the last test shows by making a second one
 * current.
 */
#include "services/backend/BackendClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "services/backend/LocalBackendConnection.h"
#include "tests/support/ContextFixture.h"

namespace {

using services::backend::BackendClient;
using services::backend::BackendError;
using services::backend::GetTimeResult;
using services::backend::LoginResult;

// Both fields stay empty until a callback has run, so "no answer yet" can be told from success and
// failure.
struct Answer {
  std::optional<GetTimeResult> time;
  std::optional<BackendError> error;
};

// The callbacks keep a reference to the answer, so it must live until the frame that delivers
// them.
void AskTime(Answer& answer) {
  BackendClient::GetServerTime([&](const GetTimeResult& r) { answer.time = r; },
                               [&](const BackendError& e) { answer.error = e; });
}

using BackendSeamTest = test_support::ContextFixture;

TEST_F(BackendSeamTest, SignedOutTimeRequestsFailOnALaterFrame) {
  EXPECT_FALSE(BackendClient::IsSignedIn());
  Answer answer;
  AskTime(answer);
  EXPECT_FALSE(answer.error || answer.time) << "never inside the call";
  ctx.Frame(0.02f);
  ASSERT_TRUE(answer.error);
  EXPECT_FALSE(answer.time);
  EXPECT_EQ(answer.error->ErrorMessage, services::backend::LocalBackendConnection::kNotSignedIn);
}

TEST_F(BackendSeamTest, ASignInIsAnnouncedLaterAndTheClockAnswersAfterIt) {
  std::vector<std::string> signedIn;
  BackendClient::OnSignedIn().Subscribe([&](const LoginResult& r) { signedIn.push_back(r.PlayFabId); });
  BackendClient::Local().SignIn({"ABC123", "secret", true});
  EXPECT_TRUE(BackendClient::IsSignedIn());
  EXPECT_TRUE(signedIn.empty());
  ctx.Frame(0.02f);
  EXPECT_EQ(signedIn, (std::vector<std::string>{"ABC123"}));

  const engine::DateTime at(2024, 2, 29, 12, 0, 0, engine::DateTimeKind::Utc);
  BackendClient::Local().SetClock([&] { return at; });
  Answer ok;
  AskTime(ok);
  ctx.Frame(0.02f);
  ASSERT_TRUE(ok.time);
  EXPECT_EQ(ok.time->Time, at);

  BackendClient::Local().FailTimeRequests("busy");
  Answer failed;
  AskTime(failed);
  ctx.Frame(0.02f);
  ASSERT_TRUE(failed.error);
  EXPECT_EQ(failed.error->ErrorMessage, "busy");
  // The failed request counts as well as the answered one.
  EXPECT_EQ(BackendClient::Local().TimeRequestCount(), 2);
}

TEST_F(BackendSeamTest, AnInstalledConnectionAnswersUntilItIsRemoved) {
  struct Always : services::backend::IBackendConnection {
    bool IsSignedIn() const override { return true; }
    void GetServerTime(std::function<void(const GetTimeResult&)>, std::function<void(const BackendError&)>) override {}
  };
  BackendClient::Install(std::make_shared<Always>());
  EXPECT_TRUE(BackendClient::IsSignedIn());
  // Installing null brings the signed-out built-in connection back.
  BackendClient::Install(nullptr);
  EXPECT_FALSE(BackendClient::IsSignedIn());

  // Each Context has its own connection.
  BackendClient::Local().SignIn({"A", "t", false});
  test_support::CurrentContext other;
  EXPECT_FALSE(BackendClient::IsSignedIn());
}

}  // namespace
