#pragma once

#include "combat/projectiles/IProjectile.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"

// Finds the projectile on its object for the effects that follow it.
class ProjectileEffectsHandler : public engine::Behaviour {
  ENGINE_TYPE(ProjectileEffectsHandler, "Tarnvale.Gameplay.ProjectileEffectsHandler", engine::Behaviour)

 public:
  ProjectileEffectsHandler() = default;

  engine::NonSerialized<engine::Ref<IProjectile>> _projectile;

  void Awake() override { *_projectile = GetComponent<IProjectile>(); }
};
