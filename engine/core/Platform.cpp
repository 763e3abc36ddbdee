/*
 * Turns a platform name into flags. The match is exact and case-sensitive, so "Android" throws,
 * and isEditor and isDevelopmentBuild stay false for every accepted name.
 */
#include "engine/core/Platform.h"

#include <stdexcept>
#include <string>

namespace engine {

PlatformFlags PlatformFlags::FromName(std::string_view name) {
  PlatformFlags flags;
  if (name == "linux") return flags;
  if (name == "android") {
    flags.isMobilePlatform = true;
    flags.isAndroid = true;
    return flags;
  }
  if (name == "ios") {
    flags.isMobilePlatform = true;
    flags.isIOS = true;
    return flags;
  }
  throw std::invalid_argument("unknown platform \"" + std::string(name) + "\" (expected linux, android or ios)");
}

}  // namespace engine
