/*
 * Runs NetworkManager against a loopback HTTP server and checks how it watches the connection,
 * fetches the time and reads the start of a page. The connection check runs on its own thread, and
 * its result waits there until a frame on the main thread publishes it, so tests wait for the
 * check first and then call Step. Time requests answer through a callback on a later frame and
 * fall back to the device clock when the attempts are used up. A gate lets a test hold server
 * answers while a request times out or the Context quits.
 */
#include "toolkit/net/NetworkManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/math/DateTime.h"
#include "engine/net/testing/HeldResolver.h"
#include "engine/net/testing/LoopbackHttpServer.h"
#include "tests/support/ContextFixture.h"

namespace {

using namespace std::chrono_literals;
using engine::testing::Gate;
using engine::testing::LoopbackHttpServer;
using engine::testing::LoopbackRequest;
using engine::testing::LoopbackResponse;
using HalvernTools::InternetState;
using HalvernTools::NetworkManager;
using HalvernTools::TimeData;

constexpr const char* kTimePath = "/api/json/utc/now";
// The check page's markup as it starts: the marker sits inside the first 80 characters.
const std::string kPage =
    R"(<!doctype html><html lang="en"><head><title>Connectivity check</title></head><body>ok</body></html>)";

// Has the same unit as currentFileTime, so a fallback answer can be compared with the device clock
// directly.
std::int64_t FileTimeNow() { return engine::DateTime::UtcNow().ToFileTimeUtc(); }

class NetworkManagerTest : public test_support::ContextFixture {
 protected:
  NetworkManagerTest() {
    frameLength = 1.0f / 60;
    server.Serve("/page", 200, kPage, "text/html");
    server.Start();
    // Filled in before a test body runs, because the checker starts on the monitor's first frame
    // and has to find the loopback address here.
    HalvernTools::NetworkSettings& s = NetworkManager::Settings();
    s.internetCheckUrl = server.Url("/page");
    s.timeServiceUrl = server.Url(kTimePath);
    s.pingHost = "127.0.0.1";
    s.pingPort = server.port();
    s.requestTimeoutMs = 30000;
    // Only CheckNow() starts a later check.
    s.checkIntervalMs = 3'600'000;
  }
  // Held answers are let go before the Context ends.
  void TearDown() override {
    gate.Open();
    ContextFixture::TearDown();
  }

  // Steps frames until `done`, letting each frame's requests answer first.
  bool FramesUntil(const std::function<bool()>& done, int maxFrames = 20) {
    // The condition is tested before each wait, so one that already holds costs no frame. The
    // frame limit and the idle check keep a request that gets no answer from hanging the test.
    for (int i = 0; i < maxFrames && !done(); ++i) {
      if (!engine::testing::WaitForNetworkIdle(ctx)) return false;
      Step();
    }
    return done();
  }

  Gate gate;
  // Declared after the gate and so destroyed before it, because handlers on the server wait on the
  // gate.
  LoopbackHttpServer server;
};

TEST_F(NetworkManagerTest, MonitorIsMadeOnFirstUseAndNotBySubscribing) {
  int raised = 0;
  NetworkManager::OnNetworkStateChange().Subscribe([&](bool) { ++raised; });
  NetworkManager::OnPingChange().Subscribe([&](int) { ++raised; });
  // Subscribing to the static events leaves the monitor unmade; the call to Instance below creates
  // it.
  EXPECT_FALSE(engine::FindObjectOfType<NetworkManager>());

  engine::Ref<NetworkManager> monitor = NetworkManager::Instance();
  ASSERT_TRUE(monitor);
  EXPECT_EQ(monitor->gameObject().name(), "Network Manager");
  EXPECT_EQ(NetworkManager::Instance(), monitor);
  EXPECT_TRUE(NetworkManager::IsInternetConnected()) << "published state starts at yes";
  // There are two states: this one is the checker's own result, still unknown, while the published
  // one stays at yes until a check says otherwise.
  EXPECT_EQ(monitor->internetConnected(), InternetState::Unknown);
  EXPECT_EQ(NetworkManager::Ping(), 0);

  std::vector<int> pings;
  NetworkManager::OnPingChange().Subscribe([&](int v) { pings.push_back(v); });
  NetworkManager::SetPing(42);
  // The repeated 42 is no change and raises nothing, hence two entries for three calls.
  NetworkManager::SetPing(42);
  NetworkManager::SetPing(7);
  EXPECT_EQ(pings, (std::vector<int>{42, 7}));
  EXPECT_EQ(NetworkManager::Ping(), 7);
}

TEST_F(NetworkManagerTest, TimeAnswerReachesTheCallbackOnALaterFrame) {
  const std::int64_t newYear = engine::DateTime(2021, 1, 1, 0, 0, 0, engine::DateTimeKind::Utc).ToFileTimeUtc();
  server.Serve(kTimePath, 200,
               R"({"$id":"1","currentDateTime":"2021-01-01T00:00Z","utcOffset":"00:00:00","currentFileTime":)" +
                   std::to_string(newYear) + "}",
               "application/json");
  std::optional<TimeData> got;
  NetworkManager::GetServerTime([&](TimeData t) { got = t; });
  EXPECT_FALSE(got.has_value()) << "never inside the call";
  ASSERT_TRUE(FramesUntil([&] { return got.has_value(); }));
  EXPECT_EQ(got->currentFileTime, newYear);
  EXPECT_EQ(got->GetDateTime(), engine::DateTime(2021, 1, 1));
  // One good answer ends the request, with no further attempt.
  EXPECT_EQ(server.RequestCount(kTimePath), 1);

  // A JSON object without the field leaves 0, as the service's record reads it.
  server.Serve(kTimePath, 200, R"({"currentDateTime":"x"})", "application/json");
  got.reset();
  NetworkManager::GetServerTime([&](TimeData t) { got = t; });
  ASSERT_TRUE(FramesUntil([&] { return got.has_value(); }));
  // A missing field is not a failure: the answer stays 0 and the device clock is not used.
  EXPECT_EQ(got->currentFileTime, 0);
}

TEST_F(NetworkManagerTest, FailedAttemptsRetryThenFallBackToTheDeviceClock) {
  struct Case {
    const char* what;
    int status;
    const char* body;
  };
  const Case cases[] = {
      {"error status", 500, R"({"currentFileTime":1})"},
      {"body that is not JSON", 200, "<html>maintenance</html>"},
      {"JSON that is not an object", 200, "[1,2,3]"},
  };
  int served = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.Serve(kTimePath, c.status, c.body);
    engine::testing::LogCapture logs;
    std::optional<TimeData> got;
    // The clock is read on both sides of the request, so a fallback answer must lie between the
    // two. The 1 from the error body would fall far below.
    const std::int64_t before = FileTimeNow();
    NetworkManager::GetServerTime([&](TimeData t) { got = t; }, 2);
    ASSERT_TRUE(FramesUntil([&] { return got.has_value(); }));
    const std::int64_t after = FileTimeNow();
    EXPECT_GE(got->currentFileTime, before);
    EXPECT_LE(got->currentFileTime, after);
    // The server's count runs on through the cases, so the expected total goes 3, 6, 9.
    served += 3;
    EXPECT_EQ(server.RequestCount(kTimePath), served) << "three attempts for two retries";
    const auto& lines = logs.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const engine::LogLine& l) { return l.text == "Could not get server time."; }),
              3);
  }
}

TEST_F(NetworkManagerTest, UnreachableOrSlowServiceFallsBackToTheDeviceClock) {
  engine::testing::ReservedPort closed;
  NetworkManager::Settings().timeServiceUrl = closed.Url(kTimePath);
  std::optional<TimeData> got;
  NetworkManager::GetServerTime([&](TimeData t) { got = t; }, 1);
  ASSERT_TRUE(FramesUntil([&] { return got.has_value(); }));
  EXPECT_GT(got->currentFileTime, 0);

  // A held answer runs into the time-out.
  server.Handle("/slow", [this](const LoopbackRequest&) {
    // Blocks the server's handler, not the test; TearDown opens the gate and lets it finish.
    gate.Wait();
    return LoopbackResponse{200, R"({"currentFileTime":5})"};
  });
  NetworkManager::Settings().timeServiceUrl = server.Url("/slow");
  NetworkManager::Settings().requestTimeoutMs = 50;
  got.reset();
  NetworkManager::GetServerTime([&](TimeData t) { got = t; });
  ASSERT_TRUE(FramesUntil([&] { return got.has_value(); }));
  // The held answer would have given 5, so another value above 0 has to come from the device
  // clock.
  EXPECT_NE(got->currentFileTime, 5);
  EXPECT_GT(got->currentFileTime, 0);
}

TEST_F(NetworkManagerTest, StateChangesArePublishedOnTheMainThreadOncePerChange) {
  // A portal page: answered, but the marker is past the first 80 characters.
  server.Serve("/page", 200, std::string(100, ' ') + kPage, "text/html");
  std::vector<bool> raised;
  std::vector<std::thread::id> threads;
  NetworkManager::OnNetworkStateChange().Subscribe([&](bool v) {
    // The vectors have no lock. That works as long as the event is raised on the main thread,
    // which the loop at the end verifies.
    raised.push_back(v);
    threads.push_back(std::this_thread::get_id());
  });
  engine::Ref<NetworkManager> monitor = NetworkManager::Instance();
  Step();  // starts the checker
  ASSERT_TRUE(monitor->IsCheckerRunning());
  // The number is the total of finished checks, so the later waits ask for 2 and 3.
  ASSERT_TRUE(monitor->WaitForChecks(1, 30s));
  // The check got a 200 answer, but its first 80 characters are all blanks, so the result is still
  // No.
  EXPECT_EQ(monitor->internetConnected(), InternetState::No);
  EXPECT_TRUE(raised.empty()) << "the thread's result waits for the main thread";
  Step();
  EXPECT_EQ(raised, (std::vector<bool>{false}));
  EXPECT_FALSE(NetworkManager::IsInternetConnected());
  Step();
  EXPECT_EQ(raised.size(), 1u) << "once per change";

  server.Serve("/page", 200, kPage, "text/html");
  // The interval is an hour, so without this call the new page would not be looked at.
  monitor->CheckNow();
  ASSERT_TRUE(monitor->WaitForChecks(2, 30s));
  Step();
  EXPECT_EQ(raised, (std::vector<bool>{false, true}));
  EXPECT_TRUE(NetworkManager::IsInternetConnected());

  // 299 is outside the accepted range, as is any error.
  server.Serve("/page", 299, kPage, "text/html");
  monitor->CheckNow();
  ASSERT_TRUE(monitor->WaitForChecks(3, 30s));
  Step();
  EXPECT_EQ(raised, (std::vector<bool>{false, true, false}));
  for (const auto& id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(NetworkManagerTest, FirstResultOfYesRaisesNothing) {
  std::vector<bool> raised;
  NetworkManager::OnNetworkStateChange().Subscribe([&](bool v) { raised.push_back(v); });
  engine::Ref<NetworkManager> monitor = NetworkManager::Instance();
  Step();
  ASSERT_TRUE(monitor->WaitForChecks(1, 30s));
  EXPECT_EQ(monitor->internetConnected(), InternetState::Yes);
  // This frame publishes the Yes, but the published state already started at yes, so there is no
  // change to raise.
  Step();
  EXPECT_TRUE(raised.empty());
  EXPECT_TRUE(NetworkManager::IsInternetConnected());
}

TEST_F(NetworkManagerTest, PageTextIsTheFirstEightyCharactersPadded) {
  server.Serve("/short", 200, "tiny");
  server.Serve("/odd", 299, kPage);
  server.Serve("/missing", 404, kPage);
  const std::string page = NetworkManager::GetHtmlFromUri(server.Url("/page"), 30000);
  EXPECT_EQ(page, kPage.substr(0, 80));
  const std::string tiny = NetworkManager::GetHtmlFromUri(server.Url("/short"), 30000);
  ASSERT_EQ(tiny.size(), 80u);
  // The result has a fixed length of 80: 4 characters of text and 76 null characters.
  EXPECT_EQ(tiny, std::string("tiny") + std::string(76, '\0'));
  // Failures come back as an empty string, not as padding, so a caller can tell them from a short
  // page.
  EXPECT_EQ(NetworkManager::GetHtmlFromUri(server.Url("/odd"), 30000), "");
  EXPECT_EQ(NetworkManager::GetHtmlFromUri(server.Url("/missing"), 30000), "");
  EXPECT_EQ(NetworkManager::GetHtmlFromUri("not an address", 30000), "");
}

TEST_F(NetworkManagerTest, CheckerStopsCleanlyAtQuitEvenMidRequest) {
  server.Handle("/page", [this](const LoopbackRequest&) {
    gate.Wait();
    return LoopbackResponse{200, kPage};
  });
  engine::Ref<NetworkManager> monitor = NetworkManager::Instance();
  Step();
  // Without this wait the quit could come before the request has reached the server, and the abort
  // would go untested.
  ASSERT_TRUE(gate.WaitForWaiters(1));  // the check is held by the server
  ASSERT_TRUE(monitor->IsCheckerRunning());
  ctx.Quit();  // the held request is aborted; the thread is joined
  EXPECT_FALSE(monitor->IsCheckerRunning());
  EXPECT_EQ(monitor->CheckCount(), 0u) << "an aborted check stores no result";
}

// A name lookup the stop cannot cancel used to hold the quit for seconds; quitting and tearing down must not wait for
// the resolver at all.
TEST(NetworkManagerQuitTest, QuitAndTeardownDuringNameLookupsReturnAtOnce) {
  // Lives outside the block so that it outlasts the Context, whose lookups it still holds at the
  // closing brace.
  engine::testing::HeldResolver held;
  {
    test_support::CurrentContext run;
    HalvernTools::NetworkSettings& s = NetworkManager::Settings();
    s.internetCheckUrl = "http://check.test/";
    s.timeServiceUrl = std::string("http://time.test") + kTimePath;
    s.pingHost = "ping.test";
    // One hour for both times, so neither a time-out nor a later check can be what lets the quit
    // return.
    s.requestTimeoutMs = 3'600'000;
    s.checkIntervalMs = 3'600'000;
    s.resolver = held.resolver();

    engine::Ref<NetworkManager> monitor = NetworkManager::Instance();
    bool answered = false;
    NetworkManager::GetServerTime([&](TimeData) { answered = true; });
    run.Step(1, 1.0f / 60);  // starts the checker and the ping
    // All three lookups have to be in progress before Quit, or the test could pass without a
    // blocked resolver.
    ASSERT_TRUE(held.WaitForAsked(3)) << "the page check, the time request and the ping are looking up their hosts";

    run->Quit();
    EXPECT_FALSE(monitor->IsCheckerRunning());
    EXPECT_EQ(held.answered(), 0) << "the quit returned without the resolver's answers";
    // The pending time request gets no answer at quit, not even one from the device clock.
    EXPECT_FALSE(answered);
  }
  EXPECT_EQ(held.answered(), 0) << "so did the Context going away with the ping and the time request in flight";
  // `held` releases the lookups and waits for them to end; nothing of the Context is left for them to touch.
}

}  // namespace
