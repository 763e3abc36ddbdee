/*
 * Tests a queue of callbacks that any thread may fill with Post and that Drain runs on the calling
 * thread. Work carries a channel name; channels share one posting order but can be paused and
 * resumed one by one. The fixture collects the names of the callbacks that ran in a list, and the
 * tests compare that list and the counts from Drain and Pending with what was posted.
 */
#include "engine/core/Dispatcher.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/testing/LogCapture.h"

namespace {

using engine::Dispatcher;

// Binds a silent log sink for the length of one test. The destructor body unbinds it before the
// member sink is destroyed, so the global binding never points at a dead object.
class DispatcherTest : public ::testing::Test {
 protected:
  DispatcherTest() {
    sink.SetEcho(false);
    engine::LogSink::Bind(&sink);
  }
  ~DispatcherTest() override { engine::LogSink::Bind(nullptr); }

  // The callback owns a copy of the name but captures the fixture by pointer, so it must run while
  // the fixture is alive.
  std::function<void()> Record(std::string name) {
    return [this, name] { ran.push_back(name); };
  }

  engine::LogSink sink;
  Dispatcher dispatcher;
  std::vector<std::string> ran;
};

TEST_F(DispatcherTest, RunsInPostOrderAcrossChannels) {
  dispatcher.Post(Record("m1"));
  dispatcher.Post(Record("r1"), "realtime");
  dispatcher.Post(Record("m2"), "main");
  dispatcher.Post(Record("r2"), "realtime");
  dispatcher.Post(nullptr);  // nothing to run, not queued
  EXPECT_EQ(dispatcher.Pending(), 4u);
  EXPECT_EQ(dispatcher.Drain(), 4u);
  EXPECT_EQ(ran, (std::vector<std::string>{"m1", "r1", "m2", "r2"}));
  EXPECT_EQ(dispatcher.Pending(), 0u);
  EXPECT_EQ(dispatcher.Drain(), 0u);
}

TEST_F(DispatcherTest, WorkPostedDuringADrainWaitsForTheNext) {
  dispatcher.Post([&] {
    ran.push_back("first");
    dispatcher.Post(Record("again"));
  });
  dispatcher.Post(Record("second"));
  // Drain takes on the two entries that were queued when it began. "again" arrives during the run
  // and stays pending, so a callback that keeps posting itself cannot hold Drain in a loop.
  EXPECT_EQ(dispatcher.Drain(), 2u);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(dispatcher.Pending(), 1u);
  dispatcher.Drain();
  EXPECT_EQ(ran.back(), "again");
}

TEST_F(DispatcherTest, PausedChannelKeepsItsWorkInOrder) {
  dispatcher.Post(Record("r1"), "realtime");
  dispatcher.Post(Record("m1"));
  dispatcher.Post(Record("r2"), "realtime");
  dispatcher.Pause("realtime");
  EXPECT_TRUE(dispatcher.IsPaused("realtime"));
  EXPECT_FALSE(dispatcher.IsPaused("main"));

  // Paused work is neither run nor counted by Drain, but it still counts as pending: m1 runs, r1
  // and r2 remain.
  EXPECT_EQ(dispatcher.Drain(), 1u);
  EXPECT_EQ(ran, (std::vector<std::string>{"m1"}));
  EXPECT_EQ(dispatcher.Pending(), 2u);

  // Posting to a paused channel is allowed; r3 lines up behind r1 and r2, and the order holds
  // after Resume.
  dispatcher.Post(Record("r3"), "realtime");
  dispatcher.Resume("realtime");
  dispatcher.Drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"m1", "r1", "r2", "r3"}));
}

TEST_F(DispatcherTest, PauseFromACallbackHoldsBackTheRestOfThatChannelAtOnce) {
  dispatcher.Post([&] {
    ran.push_back("r1");
    // r2 is already part of the running drain when the pause takes effect, so the channel has to
    // be checked before each callback and not once at the start.
    dispatcher.Pause("realtime");
  }, "realtime");
  dispatcher.Post(Record("r2"), "realtime");
  dispatcher.Post(Record("m1"));
  dispatcher.Drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"r1", "m1"}));

  dispatcher.Resume("realtime");
  dispatcher.Drain();
  EXPECT_EQ(ran.back(), "r2");
}

TEST_F(DispatcherTest, FailingCallbackIsLoggedAndTheRestRun) {
  engine::testing::LogCapture capture;
  dispatcher.Post([] { throw std::runtime_error("answer lost"); });
  // A thrown int is no std::exception, so this covers the path where there is no message to log.
  dispatcher.Post([] { throw 5; });
  dispatcher.Post(Record("after"));
  // The result counts callbacks taken from the queue, failed ones included: three here, though one
  // reached the list.
  EXPECT_EQ(dispatcher.Drain(), 3u);
  EXPECT_EQ(ran, (std::vector<std::string>{"after"}));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "answer lost"));
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2);
}

TEST_F(DispatcherTest, PostsFromWorkerThreadsArriveInTheirOrder) {
  constexpr int kPerThread = 2000;
  // The lists need no lock: workers only post, and the callbacks that write to them run inside
  // Drain on the test thread.
  std::vector<int> seen[2];
  auto worker = [&](int id) {
    for (int i = 0; i < kPerThread; ++i) dispatcher.Post([&seen, id, i] { seen[id].push_back(i); }, "w" + std::to_string(id));
  };
  std::thread a(worker, 0);
  std::thread b(worker, 1);
  // Drain while the workers are still posting.
  for (int i = 0; i < 50; ++i) dispatcher.Drain();
  a.join();
  b.join();
  // Must come after both joins; then nothing more can be posted and this pass picks up whatever
  // the loop above left behind.
  dispatcher.Drain();

  for (const auto& list : seen) {
    ASSERT_EQ(list.size(), static_cast<std::size_t>(kPerThread));
    for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(list[static_cast<std::size_t>(i)], i);
  }
  EXPECT_EQ(dispatcher.Pending(), 0u);
}

}  // namespace
