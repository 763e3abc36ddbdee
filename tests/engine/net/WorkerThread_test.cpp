/*
 * Tests a worker's hand-off to the main thread, its sleep and stop rules, and the TCP connect
 * timing built for pings. Work posted by a worker waits until the fixture's Step runs a frame, so
 * the tests first wait for the other thread and then step. Sleeps and time-outs of an hour make
 * sure that a wake or a stop, not elapsed time, ends the wait.
 */
#include "engine/net/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/Ping.h"
#include "engine/net/testing/HeldResolver.h"
#include "engine/net/testing/LoopbackHttpServer.h"
#include "tests/support/ContextFixture.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// Counts the body's loops so the test can wait for a hand-off.
struct Loops {
  std::mutex mutex;
  std::condition_variable cv;
  int count = 0;
  void Add() {
    {
      // The lock ends before the notify, so a woken waiter need not block on it.
      std::lock_guard lock(mutex);
      ++count;
    }
    cv.notify_all();
  }
  bool WaitFor(int n) {
    std::unique_lock lock(mutex);
    // Testing the count first means an Add made before this call is not missed. The 30 s limit
    // turns a hang into a false result.
    return cv.wait_for(lock, 30s, [&] { return count >= n; });
  }
};

using WorkerThreadTest = test_support::ContextFixture;

TEST_F(WorkerThreadTest, PostsReachTheMainThreadInTheNextFrame) {
  Loops loops;
  std::vector<std::thread::id> ranOn;
  WorkerThread worker;
  worker.Start(ctx, [&](WorkerThread& w) {
    // An hour: only Wake and Stop end these sleeps.
    while (true) {
      // ranOn needs no lock because the posted function touches it on the main thread, inside
      // Step.
      w.Post([&] { ranOn.push_back(std::this_thread::get_id()); });
      loops.Add();
      if (!w.SleepFor(1h)) break;
    }
  });
  EXPECT_TRUE(worker.IsRunning());
  ASSERT_TRUE(loops.WaitFor(1));
  // Add comes after Post in the body, so one post is already queued here and still has not run.
  EXPECT_TRUE(ranOn.empty());
  Step();
  ASSERT_EQ(ranOn.size(), 1u);
  EXPECT_EQ(ranOn[0], std::this_thread::get_id());

  worker.Wake();
  ASSERT_TRUE(loops.WaitFor(2));
  Step();
  EXPECT_EQ(ranOn.size(), 2u);

  worker.Stop();  // ends the hour-long sleep at once
  EXPECT_FALSE(worker.IsRunning());
  worker.Stop();
}

TEST_F(WorkerThreadTest, WakeBeforeTheSleepEndsItAtOnceAndRestartWorks) {
  WorkerThread worker;
  Loops loops;
  std::atomic<bool> slept{false};
  worker.Wake();  // before start: cleared by Start
  worker.Start(ctx, [&](WorkerThread& w) {
    // A wake with no sleep in progress is kept for the next SleepFor, which then returns true at
    // once instead of lasting an hour.
    w.Wake();
    slept = w.SleepFor(1h);
    loops.Add();
  });
  ASSERT_TRUE(loops.WaitFor(1));
  worker.Stop();
  EXPECT_TRUE(slept.load());
  // After Stop the first Start is allowed; the second throws because no Stop came between them.
  EXPECT_THROW(
      {
        worker.Start(ctx, [](WorkerThread&) {});
        worker.Start(ctx, [](WorkerThread&) {});
      },
      std::logic_error);
  worker.Stop();
}

TEST_F(WorkerThreadTest, PingTimesAConnectAndFailsOnAClosedPort) {
  testing::LoopbackHttpServer open;
  open.Start();
  testing::ReservedPort closed;
  const int closedPort = closed.port();

  auto reachable = Ping::Start("127.0.0.1", open.port());
  auto refused = Ping::Start("127.0.0.1", closedPort);
  auto nonsense = Ping::Start("", 80);
  EXPECT_EQ(reachable->time(), -1);
  ASSERT_TRUE(testing::WaitForNetworkIdle(ctx));
  // The network work is over, but the result becomes visible in the next frame.
  EXPECT_FALSE(reachable->isDone());
  Step();
  ASSERT_TRUE(reachable->isDone());
  EXPECT_GE(reachable->time(), 0);
  ASSERT_TRUE(refused->isDone());
  EXPECT_EQ(refused->time(), -1);
  EXPECT_EQ(nonsense->time(), -1);
}

TEST_F(WorkerThreadTest, PingLooksNamesUpAndAStopEndsAHeldLookup) {
  testing::LoopbackHttpServer open;
  open.Start();
  const NameResolver local = [](const std::string&) { return std::vector<std::string>{"127.0.0.1"}; };
  EXPECT_GE(MeasureTcpConnectMs("svc.test", open.port(), 30000, {}, local), 0);
  // A name without addresses gives -1, the same value as a refused connect.
  EXPECT_EQ(MeasureTcpConnectMs("svc.test", open.port(), 30000, {},
                                [](const std::string&) { return std::vector<std::string>{}; }),
            -1);

  testing::HeldResolver held;
  std::stop_source stop;
  int ms = 0;
  // The limit is 3,600,000 ms, one hour, so the stop has to end the lookup.
  std::thread t(
      [&] { ms = MeasureTcpConnectMs("svc.test", open.port(), 3'600'000, stop.get_token(), held.resolver()); });
  ASSERT_TRUE(held.WaitForAsked(1));
  stop.request_stop();
  t.join();
  EXPECT_EQ(ms, -1);
  EXPECT_EQ(held.answered(), 0);
}

}  // namespace
}  // namespace engine
