/*
 * Translates between layer names, layer numbers and bit masks, using the current physics world's
 * table of 32 names.
 */
#include "engine/physics/LayerMask.h"

#include <stdexcept>

#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

int LayerMask::NameToLayer(std::string_view layerName) {
  // Unnamed layers have empty entries, so an empty name would otherwise match the first of them.
  if (layerName.empty()) return -1;
  const auto& names = physics_detail::PhysicsWorldImpl::Current().layerNames;
  for (int i = 0; i < 32; ++i) {
    if (names[i] == layerName) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return physics_detail::PhysicsWorldImpl::Current().layerNames[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
  unsigned mask = 0;
  for (std::string_view name : layerNames) {
    const int layer = NameToLayer(name);
    // Each known name sets its layer's bit, so layers 0 and 2 give 1 | 4 = 5.
    if (layer >= 0) mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer > 31) throw std::out_of_range("SetLayerName: layers are 0..31");
  physics_detail::PhysicsWorldImpl::Current().layerNames[layer] = std::move(name);
}

}  // namespace engine
