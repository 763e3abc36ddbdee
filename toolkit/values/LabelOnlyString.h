#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Tarnvale::Gameplay {

// A label as a value: equal when the texts are equal (ordinal), hashed by the text.
struct LabelOnlyString {
  std::string label;

  bool operator==(const LabelOnlyString& other) const { return label == other.label; }
  std::size_t GetHashCode() const { return std::hash<std::string>()(label); }
};

}  // namespace Tarnvale::Gameplay

template<>
struct std::hash<Tarnvale::Gameplay::LabelOnlyString> {
  std::size_t operator()(const Tarnvale::Gameplay::LabelOnlyString& value) const { return value.GetHashCode(); }
};
