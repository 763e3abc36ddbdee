#pragma once

#include <cstdint>
#include <string_view>

// The kinds of backend sign-in; the saved sign-in type is one of these.
enum class Authtypes : std::int32_t {
  None = 0,
  Silent = 1,
  GameCenterGooglePlay = 2,
  Facebook = 3,
  Apple = 4,
};

// "None", "Silent", ...; "Unknown" for a value outside the list.
constexpr std::string_view AuthtypesName(Authtypes type) {
  switch (type) {
    case Authtypes::None:
      return "None";
    case Authtypes::Silent:
      return "Silent";
    case Authtypes::GameCenterGooglePlay:
      return "GameCenterGooglePlay";
    case Authtypes::Facebook:
      return "Facebook";
    case Authtypes::Apple:
      return "Apple";
  }
  return "Unknown";
}
