#pragma once

#include <string>
#include <vector>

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
  // Hands a web address to the platform's handler. Headless nothing opens; the addresses are kept, in order.
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& OpenedURLs();
};

}  // namespace engine
