/*
 * Checks how the global time manager turns a device clock into server time. It stores the
 * difference between a fetched time and the device clock and adds it at each reading, and until a
 * fetch succeeds the time counts as invalid. The fetch goes to a web service before sign-in and to
 * the backend after it. Answers take effect on a later frame, so tests start a fetch, run frames
 * until the time is valid, and then compare. The fixture records each timer event together with
 * the validity flag at that moment, which exposes the order of the two.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/seams/PlayFabAuthBase.h"
#include "app/time/GameEvents.h"
#include "app/time/GlobalTimeManager.h"
#include "engine/core/FindObjects.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/math/DateTime.h"
#include "engine/net/testing/LoopbackHttpServer.h"
#include "services/backend/BackendClient.h"
#include "services/backend/LocalBackendConnection.h"
#include "tests/support/ContextFixture.h"
#include "toolkit/net/NetworkManager.h"

namespace server_time_test {

using engine::testing::LoopbackHttpServer;
using services::backend::BackendClient;

constexpr const char* kTimePath = "/api/json/utc/now";
// File times count ticks of 100 nanoseconds, so one second is ten million of them.
constexpr std::int64_t kSecond = 10'000'000;

// Built as UTC, so the machine's time zone has no effect on the expected values.
std::int64_t FileTime(int year, int month, int day, int hour = 0) {
  return engine::DateTime(year, month, day, hour, 0, 0, engine::DateTimeKind::Utc).ToFileTimeUtc();
}

// Web time from a loopback server, the backend from the local seam, and a device clock the test moves.
class ServerTimeTest : public test_support::ContextFixture {
 protected:
  ServerTimeTest() {
    server.Serve("/page", 200, "<!doctype html><html></html>", "text/html");
    ServeWebTime(webTime);
    server.Start();
    // The addresses must point at the loopback server before a test calls Initialize, which starts
    // the first request.
    HalvernTools::NetworkSettings& s = HalvernTools::NetworkManager::Settings();
    s.internetCheckUrl = server.Url("/page");
    s.timeServiceUrl = server.Url(kTimePath);
    s.pingHost = "127.0.0.1";
    s.pingPort = server.port();
    s.requestTimeoutMs = 30000;
    // One hour, so no repeated check falls inside a test and disturbs the request counts.
    s.checkIntervalMs = 3'600'000;
    // Reads the field at each call, so a test moves the device clock by assigning to it.
    GlobalTimeManager::SetDeviceClock([this] { return device; });
    GlobalTimeManager::TimerStateChanged->Subscribe([this](bool valid) {
      states.push_back(valid);
      // Reads the flag while the event is being raised, to show whether it changes before or after
      // the subscribers are told.
      validInsideEvent.push_back(*GlobalTimeManager::serverTimeDownloaded);
    });
  }
  void TearDown() override {
    // Requests may still be running when a test ends; they must finish before the context and the
    // server go away.
    engine::testing::WaitForNetworkIdle(ctx);
    ContextFixture::TearDown();
  }

  // Can be called again during a test to change the answer for later requests.
  void ServeWebTime(std::int64_t t) {
    server.Serve(kTimePath, 200, R"({"currentFileTime":)" + std::to_string(t) + "}", "application/json");
  }
  // Waits for the network to go idle before each frame, so an answer is ready when the frame picks
  // it up. The result is false when the wait fails or the condition still does not hold after
  // maxFrames.
  bool FramesUntil(const std::function<bool()>& done, int maxFrames = 20) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      if (!engine::testing::WaitForNetworkIdle(ctx)) return false;
      ctx.Frame(1.0f / 60);
    }
    return done();
  }
  bool Valid() const { return *GlobalTimeManager::serverTimeDownloaded; }
  void SignInToBackend() {
    // The backend is signed in before the event is raised, so it can already answer when the
    // handlers ask it for the time.
    BackendClient::Local().SignIn({"player", "ticket", false});
    PlayFabAuthBase::OnAuthSuccess->Invoke({"player", "ticket", false}, nullptr);
  }

  std::int64_t device = FileTime(2024, 5, 1);
  // Three hours ahead of the device clock, so a reading shows which of the two it came from.
  std::int64_t webTime = FileTime(2024, 5, 1, 3);
  LoopbackHttpServer server;
  std::vector<bool> states;
  std::vector<bool> validInsideEvent;
};

TEST_F(ServerTimeTest, TheWebAnswerBeforeSignInSetsTheOffsetWithoutAnEvent) {
  // Before any answer the getter returns a fixed number, not the device time.
  EXPECT_EQ(GlobalTimeManager::GetServerTimeWithOffset(), 129067776000000000);
  engine::testing::LogCapture log;
  GlobalTimeManager::Initialize();
  // Initialize only starts the request; the time becomes valid on a later frame.
  EXPECT_FALSE(Valid());
  ASSERT_TRUE(FramesUntil([&] { return Valid(); }));

  EXPECT_EQ(*GlobalTimeManager::deviceOffsetFromServer, webTime - device);
  EXPECT_EQ(GlobalTimeManager::GetServerTimeWithOffset(), webTime);
  // Moving the device clock by one second moves the server time by the same second, with no new
  // request.
  device += kSecond;
  EXPECT_EQ(GlobalTimeManager::GetServerTimeWithOffset(), webTime + kSecond);
  EXPECT_TRUE(states.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Server Time Downloaded: 2024-05-01T03:00:00"));
}

TEST_F(ServerTimeTest, ASecondInitializeDoesNothing) {
  GlobalTimeManager::Initialize();
  ASSERT_TRUE(FramesUntil([&] { return Valid(); }));
  // Counted after the first call, so a second subscription would show up as a higher number.
  const int handlers = GameEvents::ServerTimeDownloaded->Count();
  GlobalTimeManager::Initialize();
  EXPECT_TRUE(Valid());
  // Gives a second request time to reach the server, so the count of 1 below means none was sent.
  ASSERT_TRUE(engine::testing::WaitForNetworkIdle(ctx));
  ctx.Frame(1.0f / 60);
  EXPECT_EQ(server.RequestCount(kTimePath), 1);
  EXPECT_EQ(GameEvents::ServerTimeDownloaded->Count(), handlers);
  std::vector<engine::Ref<GlobalTimeManager>> hosts = engine::FindObjectsOfType<GlobalTimeManager>();
  ASSERT_EQ(hosts.size(), 1u);
  EXPECT_EQ(hosts[0]->gameObject().name(), "Global Time Manager");
  // The host lives in the persistent scene, so it survives scene changes.
  EXPECT_EQ(hosts[0]->gameObject().scene().name(), "DontDestroyOnLoad");
}

TEST_F(ServerTimeTest, LosingFocusInvalidatesTheTimeUntilTheNextAnswer) {
  GlobalTimeManager::Initialize();
  ASSERT_TRUE(FramesUntil([&] { return Valid(); }));
  ctx.SendApplicationFocus(false);
  EXPECT_EQ(states, (std::vector<bool>{false}));
  // The subscribers are told first and the flag is cleared afterwards, so it still reads true
  // inside the event.
  EXPECT_EQ(validInsideEvent, (std::vector<bool>{true}));
  EXPECT_FALSE(Valid());
  EXPECT_EQ(GlobalTimeManager::GetServerTimeWithOffset(), GlobalTimeManager::kInvalidTime);

  // The web time moves on by a minute while the device clock stands still, so only a fresh answer
  // can give the new value.
  webTime += 60 * kSecond;
  ServeWebTime(webTime);
  ctx.SendApplicationFocus(true);
  // Regaining focus starts a fetch but does not bring the old time back in the meantime.
  EXPECT_EQ(GlobalTimeManager::GetServerTimeWithOffset(), GlobalTimeManager::kInvalidTime);
  ASSERT_TRUE(FramesUntil([&] { return Valid(); }));
  EXPECT_EQ(GlobalTimeManager::GetServerTimeWithOffset(), webTime);
  EXPECT_EQ(server.RequestCount(kTimePath), 2);
}

TEST_F(ServerTimeTest, AfterSignInTheBackendAnswersAndItsEventComesBeforeTheNewTime) {
  GlobalTimeManager::Initialize();
  ASSERT_TRUE(FramesUntil([&] { return Valid(); }));
  // Two hours later than the web answer, so the final reading shows that the backend supplied it.
  const std::int64_t backendTime = FileTime(2024, 5, 1, 5);
  BackendClient::Local().SetClock([&] { return engine::DateTime::FromFileTimeUtc(backendTime); });

  SignInToBackend();
  // Signing in discards the valid web time at once, before the backend has answered.
  EXPECT_FALSE(Valid());
  EXPECT_EQ(BackendClient::Local().TimeRequestCount(), 1);
  ASSERT_TRUE(FramesUntil([&] { return Valid(); }));
  EXPECT_EQ(states, (std::vector<bool>{true}));
  // Inside the event the fetch still shows as under way.
  EXPECT_EQ(validInsideEvent, (std::vector<bool>{false}));
  EXPECT_EQ(GlobalTimeManager::GetServerTimeWithOffset(), backendTime);
  // The count stays at 1: the second fetch did not go to the web service.
  EXPECT_EQ(server.RequestCount(kTimePath), 1);
}

TEST_F(ServerTimeTest, AFailedBackendRequestIsLoggedAndLeavesTheTimeInvalid) {
  GlobalTimeManager::Initialize();
  ASSERT_TRUE(FramesUntil([&] { return Valid(); }));
  BackendClient::Local().FailTimeRequests("The service is unavailable");
  engine::testing::LogCapture log;
  SignInToBackend();
  // A fixed number of frames, because the time is not expected to become valid and there is no
  // condition to wait for.
  for (int i = 0; i < 3; ++i) ctx.Frame(1.0f / 60);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "The service is unavailable"));
  EXPECT_FALSE(Valid());
  EXPECT_TRUE(states.empty());
}

TEST_F(ServerTimeTest, ALostConnectionWarnsTheTimersButKeepsTheTime) {
  GlobalTimeManager::Initialize();
  ASSERT_TRUE(FramesUntil([&] { return Valid(); }));
  // Losing the connection raises one event with false; getting it back raises none, so a single
  // entry is expected.
  HalvernTools::NetworkManager::SetIsInternetConnected(false);
  HalvernTools::NetworkManager::SetIsInternetConnected(true);
  EXPECT_EQ(states, (std::vector<bool>{false}));
  EXPECT_TRUE(Valid());
  EXPECT_EQ(GlobalTimeManager::GetServerTimeWithOffset(), webTime);
}

TEST_F(ServerTimeTest, AWildWebAnswerSaturatesInsteadOfOverflowing) {
  // Subtracting the positive device time from the smallest 64-bit value would overflow, so the
  // offset has to stop at that minimum.
  ServeWebTime(std::numeric_limits<std::int64_t>::min());
  engine::testing::LogCapture log;
  GlobalTimeManager::Initialize();
  ASSERT_TRUE(FramesUntil([&] { return Valid(); }));
  EXPECT_EQ(*GlobalTimeManager::deviceOffsetFromServer, std::numeric_limits<std::int64_t>::min());
  // Only the fixed start of the message is compared, since such a time has no particular date to
  // expect.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Server Time Downloaded: "));
}

}  // namespace server_time_test
