#pragma once

// The GoogleTest fixture on one Context; it needs engine/core only, so that every test program can use it.

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "engine/core/Context.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/core/testing/QuietOptions.h"
#include "tests/support/CurrentContext.h"

namespace test_support {

// Base of the tests that run on one Context: quiet options unless the fixture passes its own, current from the
// fixture's constructor on, its log in `logs`. The Context ends in TearDown, while the fixture's own members still
// live, so objects that write to them on their way out find them there.
class ContextFixture : public ::testing::Test {
 protected:
  explicit ContextFixture(engine::ContextOptions options = engine::testing::QuietOptions())
      : running_(std::make_unique<CurrentContext>(std::move(options))), ctx(running_->context), logs(running_->logs) {}

  // A fixture with work to do while its Context still runs does it first, then calls this.
  void TearDown() override { running_.reset(); }

  // `frames` frames of `frameLength` seconds, or of `dt`.
  void Step(int frames = 1) { Step(frames, frameLength); }
  void Step(int frames, float dt) { running_->Step(frames, dt); }
  // Frames of `frameLength` that cover `seconds`.
  void StepSeconds(float seconds) { Step(FramesIn(seconds, frameLength)); }

 private:
  std::unique_ptr<CurrentContext> running_;

 protected:
  engine::Context& ctx;
  engine::testing::LogCapture& logs;
  // The length of the frames Step() runs unless told otherwise; a fixture may set its own in its constructor.
  float frameLength = kFixedStep;
};

// The fixture with the game's content (the program must link the content).
class GameContentFixture : public ContextFixture {
 protected:
  GameContentFixture() : ContextFixture(WithGameContent()) {}
};

}  // namespace test_support
