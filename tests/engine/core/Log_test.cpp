/*
 * Checks formatting, echo to stderr and the routing of log lines to sinks. Log calls go to the
 * sink bound to the current thread; the fixture binds a muted one, and captures or listeners on a
 * sink record what reaches it.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/core/testing/LogCapture.h"

namespace {

using engine::Log;
using engine::LogLevel;
using engine::LogSink;
using engine::testing::LogCapture;

// Binds a sink of its own for the test, as a Context's scope does.
class LogTest : public ::testing::Test {
 protected:
  LogTest() {
    sink.SetEcho(false);
    LogSink::Bind(&sink);
  }
  // Unbinds before the sink member is destroyed, so the thread is not left pointing at a dead
  // sink.
  ~LogTest() override { LogSink::Bind(nullptr); }
  LogSink sink;
};

TEST_F(LogTest, LevelsAndFormatting) {
  LogCapture capture;
  Log::Info("plain {0} text");
  Log::Warning("{0} of {1}", 3, "five");
  Log::Error("code {0}", -1);
  Log::Exception(std::runtime_error("it broke"));

  ASSERT_EQ(capture.Lines().size(), 4u);
  EXPECT_EQ(capture.Lines()[0].text, "plain {0} text");  // no arguments: taken literally
  EXPECT_EQ(capture.Lines()[1].text, "3 of five");
  EXPECT_EQ(capture.Lines()[1].level, LogLevel::Warning);
  EXPECT_EQ(capture.Lines()[3].text, "it broke");
  // Exception logs at Error level, so it counts together with the Error call above.
  EXPECT_EQ(capture.Count(LogLevel::Error), 2);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "broke"));
  EXPECT_FALSE(capture.Contains(LogLevel::Info, "broke"));

  capture.Clear();
  EXPECT_EQ(capture.Count(LogLevel::Info), 0);
}

TEST_F(LogTest, EchoToStderrWithLevelPrefixUnlessMuted) {
  ::testing::internal::CaptureStderr();
  Log::Info("muted");
  sink.SetEcho(true);
  Log::Warning("careful");
  Log::Error("bad");
  sink.SetEcho(false);
  // The exact match also shows that the first line, logged while muted, is not echoed later.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[Warning] careful\n[Error] bad\n");
}

TEST_F(LogTest, EachSinkGetsOnlyItsOwnLines) {
  LogCapture mine;
  LogSink other;
  other.SetEcho(false);
  {
    LogSink::Bind(&other);
    // A capture stays with the sink bound when it was made, so after the rebinding it does not
    // hear "to mine". The inner scope ends it before its sink.
    LogCapture theirs;
    Log::Info("to other");
    LogSink::Bind(&sink);
    Log::Info("to mine");
    EXPECT_EQ(theirs.Lines().size(), 1u);
    EXPECT_TRUE(theirs.Contains(LogLevel::Info, "to other"));
  }
  ASSERT_EQ(mine.Lines().size(), 1u);
  EXPECT_EQ(mine.Lines()[0].text, "to mine");

  // The binding is per thread: a worker that binds nothing writes to the process default.
  LogSink* seen = nullptr;
  std::thread worker([&] { seen = &LogSink::Current(); });
  // The join must come before seen is read, as the worker writes it.
  worker.join();
  EXPECT_NE(seen, &sink);
  EXPECT_EQ(&LogSink::Current(), &sink);
}

TEST_F(LogTest, RemovedListenerHearsNothing) {
  int heard = 0;
  // The returned id is what identifies the listener for removal.
  int id = sink.AddListener([&](const engine::LogLine&) { ++heard; });
  Log::Info("one");
  sink.RemoveListener(id);
  Log::Info("two");
  EXPECT_EQ(heard, 1);
}

}  // namespace
