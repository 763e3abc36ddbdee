#pragma once

#include <string>
#include <variant>

namespace io::Quorbit::DebugManager {

// A value of the debug store: none, a boolean, an integer, a float or a text.
using DebugValue = std::variant<std::monostate, bool, int, float, std::string>;

// The value when it holds a T, else T's default (false, 0, 0.0, empty text): never a conversion between kinds.
template<class T>
T DebugValueAs(const DebugValue* value) {
  if (value != nullptr) {
    if (const T* held = std::get_if<T>(value)) return *held;
  }
  return T{};
}

}  // namespace io::Quorbit::DebugManager
