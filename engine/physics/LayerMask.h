#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// A set of the 32 layers as a bit mask. Layer names belong to the current Context; content names them at start.
struct LayerMask {
  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int mask) : value(mask) {}       // NOLINT: masks and ints mix freely, as in game code
  constexpr operator int() const { return value; }  // NOLINT

  // -1 when no layer has that name.
  static int NameToLayer(std::string_view layerName);
  // Empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // Unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> layerNames);
  template<class... Names>
  static int GetMask(const Names&... layerNames) {
    return GetMask({std::string_view(layerNames)...});
  }
  // Throws std::out_of_range outside 0..31. Layer 0 starts as "Default" and layer 2, which the default query
  // mask leaves out, as "IgnoreQueries".
  static void SetLayerName(int layer, std::string name);
};

}  // namespace engine
