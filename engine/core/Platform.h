#pragma once

#include <string_view>

namespace engine {

struct PlatformFlags {
  bool isMobilePlatform = false;
  bool isAndroid = false;
  bool isIOS = false;
  bool isEditor = false;
  bool isDevelopmentBuild = false;

  // "linux" (desktop), "android", "ios"; any other name throws std::invalid_argument.
  static PlatformFlags FromName(std::string_view name);
};

}  // namespace engine
