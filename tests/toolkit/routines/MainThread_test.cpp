/*
 * Checks that work queued from other threads is run by a runner object on the thread that steps
 * the frames. Queuing stores an action, and Init creates the runner that takes the stored batch in
 * a later frame. Actions run in the order queued, and an exception ends the batch.
 */
#include "toolkit/routines/MainThread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"

namespace {

using HalvernTools::MainThread;

class MainThreadTest : public test_support::ContextFixture {
 protected:
  MainThreadTest() { frameLength = 1.0f / 60; }
  std::vector<std::string> ran;
};

TEST_F(MainThreadTest, ActionsWaitForARunnerThenRunInOrderOnTheMainThread) {
  MainThread::QueueOnMainThread([this] { ran.push_back("early"); });
  Step();
  EXPECT_TRUE(ran.empty()) << "queuing makes no runner";
  EXPECT_FALSE(engine::FindObjectOfType<MainThread>());

  MainThread::Init();
  auto runner = engine::FindObjectOfType<MainThread>();
  ASSERT_TRUE(runner);
  EXPECT_EQ(runner->gameObject().name(), "Main Thread");

  std::vector<std::thread::id> threads;
  std::thread producer([&] {
    for (const char* name : {"a", "b", "c"}) {
      // The thread passes the context explicitly, unlike the calls made from the test's own
      // thread. The name is copied as a pointer, which is fine as it points to a string literal.
      MainThread::QueueOnMainThread(ctx, [this, name, &threads] {
        ran.push_back(name);
        threads.push_back(std::this_thread::get_id());
      });
    }
  });
  // Joining before the frame guarantees that all three actions are queued. Both vectors are
  // touched only when Step runs the actions, so they need no lock.
  producer.join();
  Step();
  // The action queued before Init comes first: it was held until a runner existed.
  EXPECT_EQ(ran, (std::vector<std::string>{"early", "a", "b", "c"}));
  for (const auto& id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(MainThreadTest, AFailureLogsAndDropsTheRestOfThatFrame) {
  MainThread::Init();
  engine::testing::LogCapture logs;
  MainThread::QueueOnMainThread([this] { ran.push_back("first"); });
  MainThread::QueueOnMainThread([] { throw std::runtime_error("second failed"); });
  MainThread::QueueOnMainThread([this] { ran.push_back("third"); });
  // All three actions belong to one batch. An action that must run has to be queued apart from
  // ones that may throw, or those must catch their own exceptions.
  Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "second failed"));
  Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"first"})) << "the third is lost, not put back";
}

TEST_F(MainThreadTest, AnActionQueuedByAnActionRunsNextFrame) {
  MainThread::Init();
  MainThread::QueueOnMainThread([this] {
    ran.push_back("outer");
    // Re-entrant lock: no dead-lock, and not part of this batch.
    MainThread::QueueOnMainThread(engine::Context::Current(), [this] { ran.push_back("inner"); });
  });
  // The inner action is queued while the batch is running and waits for the next one, so an action
  // that queues itself again cannot block a frame.
  Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"outer"}));
  Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
}

}  // namespace
