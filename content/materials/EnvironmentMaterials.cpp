// The known surface materials and their list. Keys are lower case: lookups are exact.
#include <string>

#include "combat/projectiles/EnvironmentMaterialSO.h"
#include "combat/projectiles/EnvironmentMaterialsContainer.h"
#include "content/projectiles/ProjectileTemplates.h"
#include "engine/core/Context.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/render/ParticleSystem.h"

namespace {

const engine::AutoRegistrar registerMaterials(engine::RegistrarKind::GameContent, [](engine::Context&) {
  engine::Resources::Register<EnvironmentMaterialSO>("Materials/Concrete", [](EnvironmentMaterialSO& m) {
    m.ID = "concrete";
    m.ShowParticles = true;
    // The typed lookup needs a ParticleSystem on the effect template, which is registered
    // elsewhere under this name.
    m.m_HitParticle = engine::Templates::Get<engine::ParticleSystem>(ProjectileTemplates::ConcreteHitEffect);
  });
  engine::Resources::Register<EnvironmentMaterialsContainer>(
      "Materials/EnvironmentMaterialsContainer", [](EnvironmentMaterialsContainer& c) {
        // Registering a material does not put it into this list: a new one needs its own Register
        // call and an entry here. The name given to Load must match the registered one exactly.
        c.Materials = {engine::Resources::Load<EnvironmentMaterialSO>("Materials/Concrete")};
      });
});

}  // namespace
