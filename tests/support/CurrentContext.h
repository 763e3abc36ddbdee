#pragma once

// Test rigs that need engine/core only, so that every test program and benchmark can use them.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/core/testing/QuietOptions.h"

namespace test_support {

// One frame of this length runs exactly one fixed step (physics, motors, FixedUpdate).
inline constexpr float kFixedStep = 0.02f;

// Quiet options, with the prefs in the files of `dataDir` when one is given.
inline engine::ContextOptions Quiet(std::filesystem::path dataDir = {}) {
  engine::ContextOptions options = engine::testing::QuietOptions();
  options.dataDir = std::move(dataDir);
  return options;
}

// The options with the game's content asked for: its templates, settings assets, scenes and layers (the program
// must link the content).
inline engine::ContextOptions WithGameContent(engine::ContextOptions options = Quiet()) {
  options.gameContent = true;
  return options;
}

// How many frames of `frameLength` cover `seconds`, as a loop adding up frame times counts them.
inline int FramesIn(float seconds, float frameLength = kFixedStep) {
  int frames = 0;
  for (float t = 0.0f; t < seconds - 1e-4f; t += frameLength) ++frames;
  return frames;
}

// A Context made current for this object's life, its log captured from the start.
struct CurrentContext {
  explicit CurrentContext(engine::ContextOptions options = engine::testing::QuietOptions())
      : context(std::move(options)) {}

  engine::Context* operator->() { return &context; }

  // `frames` frames of `dt` seconds.
  void Step(int frames = 1, float dt = kFixedStep) {
    for (int i = 0; i < frames; ++i) context.Frame(dt);
  }

  engine::Context context;
  engine::Context::Scope scope{context};
  engine::testing::LogCapture logs;
};

// Several copies of the game on one thread, as tests with several clients run them: each its own Context with its
// own seed, stepped in turn on one virtual clock.
class Lockstep {
 public:
  Lockstep() = default;
  explicit Lockstep(int count) {
    for (int i = 0; i < count; ++i) Add();
  }
  Lockstep(const Lockstep&) = delete;
  Lockstep& operator=(const Lockstep&) = delete;
  // The last one made ends first, so a current Context is never left behind.
  ~Lockstep() {
    while (!contexts_.empty()) contexts_.pop_back();
  }

  // Quiet, seeded with its place in the line (1, 2, ...).
  engine::Context& Add() {
    engine::ContextOptions options = engine::testing::QuietOptions();
    options.seed = static_cast<std::uint32_t>(contexts_.size() + 1);
    return Add(std::move(options));
  }
  engine::Context& Add(engine::ContextOptions options) {
    contexts_.push_back(std::make_unique<engine::Context>(std::move(options)));
    return *contexts_.back();
  }

  engine::Context& operator[](std::size_t index) { return *contexts_.at(index); }
  std::size_t size() const { return contexts_.size(); }

  // What the copies share and every round moves first, outside any Context (a server, a virtual clock); it is
  // given the round's `dt`.
  void BeforeEachRound(std::function<void(float)> step) { beforeRound_ = std::move(step); }

  // `frames` rounds in which every Context, in the order they were added, runs one frame of `dt`.
  void Step(int frames = 1, float dt = kFixedStep) {
    for (int i = 0; i < frames; ++i) {
      if (beforeRound_) beforeRound_(dt);
      for (const std::unique_ptr<engine::Context>& c : contexts_) c->Frame(dt);
    }
  }

 private:
  std::vector<std::unique_ptr<engine::Context>> contexts_;
  std::function<void(float)> beforeRound_;
};

}  // namespace test_support
