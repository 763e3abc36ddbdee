#pragma once

#include <string>
#include <string_view>

namespace engine::detail {

// Registered names and scene paths may hold folders; objects are named after the last part.
inline std::string LastSegment(std::string_view name) {
  const auto slash = name.rfind('/');
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

}  // namespace engine::detail
