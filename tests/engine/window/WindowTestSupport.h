/*
 * Lets a test open a window that stays hidden, turn an expected colour into bytes, hold it against
 * a pixel read back from a frame, and keep that frame as a picture.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/math/Color.h"
#include "engine/window/Window.h"

namespace window_test {

// Channels within `tolerance` of each other.
inline ::testing::AssertionResult Near(engine::Color32 actual, engine::Color32 expected, int tolerance) {
  // A difference of exactly the tolerance still passes. Alpha is not compared, so pixels that
  // differ only there match.
  const auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
    return ::testing::AssertionFailure() << "pixel (" << int(actual.r) << ", " << int(actual.g) << ", "
                                         << int(actual.b) << ") is not (" << int(expected.r) << ", "
                                         << int(expected.g) << ", " << int(expected.b) << ") within " << tolerance;
  }
  return ::testing::AssertionSuccess();
}

inline engine::Color32 Bytes(const engine::Color& c) { return engine::Color32::FromColor(c); }

// With WINDOW_SHOTS_DIR set, the window's last frame is kept there as `file` (a PNG); nothing otherwise.
inline void KeepShot(const engine::Window& window, const char* file) {
  const char* dir = std::getenv("WINDOW_SHOTS_DIR");
  // An empty value counts as not set.
  if (dir == nullptr || *dir == '\0') return;
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(window.SavePng(std::filesystem::path(dir) / file)) << file;
}

inline engine::WindowOptions HiddenWindow() {
  engine::WindowOptions o;
  o.hidden = true;
  // Without vsync a frame does not wait for the display, which keeps the tests quick.
  o.vsync = false;
  return o;
}

}  // namespace window_test
