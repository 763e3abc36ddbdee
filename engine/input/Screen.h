#pragma once

namespace engine {

// Screen size in pixels of the current Context; 1920 x 1080 until set (a landscape phone).
class Screen {
 public:
  static int width();
  static int height();
  // Sizes below 1 are raised to 1, so that fractions of the screen stay defined.
  static void SetResolution(int width, int height);
};

}  // namespace engine
