#pragma once

#include <string>
#include <vector>

#include "combat/projectiles/EnvironmentMaterialObject.h"
#include "combat/projectiles/EnvironmentMaterialSO.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/SingletonScriptable.h"

// The list of known surface materials.
class EnvironmentMaterialsContainer
    : public IO::Quorbit::Library::Singleton::SingletonScriptable<EnvironmentMaterialsContainer> {
  ENGINE_TYPE(EnvironmentMaterialsContainer, "Tarnvale.Gameplay.EnvironmentMaterialsContainer",
              IO::Quorbit::Library::Singleton::SingletonScriptable<EnvironmentMaterialsContainer>)

 public:
  EnvironmentMaterialsContainer() = default;

  std::vector<engine::Ref<EnvironmentMaterialSO>> Materials;

  // The first material whose ID equals the surface's Type exactly; none without a container or surface.
  static engine::Ref<EnvironmentMaterialSO> GetMaterial(const engine::Ref<EnvironmentMaterialObject>& obj);
  static std::vector<EnvironmentKeyItem> GetEnvironmentKeys();
  // Authoring command; nothing to do in the running game.
  void FetchAllMaterialsFromProject() {}
};
