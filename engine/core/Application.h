#pragma once

#include "engine/core/Platform.h"

namespace engine {

// The current Context seen as the running application.
class Application {
 public:
  static const PlatformFlags& platform();
  static bool isMobilePlatform() { return platform().isMobilePlatform; }
  static bool isEditor() { return platform().isEditor; }
  static bool isDevelopmentBuild() { return platform().isDevelopmentBuild; }
  static bool isFocused();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static void Quit();
  static bool IsQuitting();
};

}  // namespace engine
