/*
 * Resolves a hit surface to its material settings by comparing the surface's Type with the ID of
 * each listed material, and builds the key list from those same IDs. Both lookups go through the
 * shared container instance and skip empty list slots. The comparison respects case while
 * OnValidate lowercases IDs, so a Type holding capitals does not match a validated material.
 */
#include <algorithm>
#include <cctype>

#include "combat/projectiles/EnvironmentMaterialObject.h"
#include "combat/projectiles/EnvironmentMaterialSO.h"
#include "combat/projectiles/EnvironmentMaterialsContainer.h"

std::vector<EnvironmentKeyItem> EnvironmentMaterialObject::GetEnvironmentKeys() {
  return EnvironmentMaterialsContainer::GetEnvironmentKeys();
}

void EnvironmentMaterialSO::OnValidate() {
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char can hold for non-ASCII text.
  std::transform(ID.begin(), ID.end(), ID.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

engine::Ref<EnvironmentMaterialSO> EnvironmentMaterialsContainer::GetMaterial(
    const engine::Ref<EnvironmentMaterialObject>& obj) {
  engine::Ref<EnvironmentMaterialsContainer> container = Instance();
  if (!container || !obj) return nullptr;
  for (const engine::Ref<EnvironmentMaterialSO>& material : container->Materials) {
    if (material && material->ID == obj->Type) return material;
  }
  return nullptr;
}

std::vector<EnvironmentKeyItem> EnvironmentMaterialsContainer::GetEnvironmentKeys() {
  std::vector<EnvironmentKeyItem> keys;
  engine::Ref<EnvironmentMaterialsContainer> container = Instance();
  if (!container) return keys;
  for (const engine::Ref<EnvironmentMaterialSO>& material : container->Materials) {
    if (material) keys.push_back({material->ID, material->ID});
  }
  return keys;
}
