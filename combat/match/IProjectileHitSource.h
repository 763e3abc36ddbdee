#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class IPlayerCharacter;

// What the hit rules read of a projectile motor (a class that IsA "ProjectileMotorController"), which implements it
// beside IDamager.
class IProjectileHitSource {
 public:
  virtual ~IProjectileHitSource() = default;

  // The firing character (the motor's shooter); null or dead when it is gone.
  virtual engine::Ref<IPlayerCharacter> GetHitShooter() = 0;
  // The motor's projectile behaviour (a ProjectileFramework, implementing IProjectileSettingsHolder): its pose
  // gives the hit point and push direction, its settings the push force.
  virtual engine::Ref<engine::Component> GetHitProjectile() = 0;
};
