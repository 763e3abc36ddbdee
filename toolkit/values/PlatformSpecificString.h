#pragma once

#include <string>
#include <utility>

#include "engine/core/Application.h"

namespace HalvernTools {

// One text for Android and one for iOS; every other platform reads the iOS text.
struct PlatformSpecificString {
  std::string androidString;
  std::string iosString;

  PlatformSpecificString() = default;
  PlatformSpecificString(std::string android, std::string ios)
      : androidString(std::move(android)), iosString(std::move(ios)) {}

  static bool IsAndroid() { return engine::Application::platform().isAndroid; }
  const std::string& Value() const { return IsAndroid() ? androidString : iosString; }
  std::string ToString() const { return Value(); }
};

}  // namespace HalvernTools
