#pragma once

#include <memory>
#include <string>

#include "app/settings/ProjectileSharedSettings.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/IDamager.h"
#include "combat/match/IPlayerCharacter.h"
#include "combat/match/IProjectileHitSource.h"
#include "engine/core/GameObject.h"
#include "tests/combat/CharacterRig.h"
#include "tests/combat/match/TestMatchController.h"

namespace match_test {

// A projectile behaviour with its settings.
class FakeProjectile : public engine::Behaviour, public IProjectileSettingsHolder {
  ENGINE_TYPE(FakeProjectile, "Tests.FakeProjectile", engine::Behaviour)

 public:
  FakeProjectile() = default;
  ProjectileSharedSettings& GetSharedSettings() override { return settings; }
  ProjectileSharedSettings settings;
};

// Named as the real motor class, so that the type test by name holds; kept in this namespace so it never collides
// with it.
class ProjectileMotorController : public engine::Behaviour, public IDamager, public IProjectileHitSource {
  ENGINE_TYPE(ProjectileMotorController, "Tests.ProjectileMotorController", engine::Behaviour)

 public:
  ProjectileMotorController() = default;

  float Damage() const override { return damage; }
  void Damage(float /*value*/) override {}
  engine::Ref<IPlayerCharacter> GetHitShooter() override { return shooter; }
  engine::Ref<engine::Component> GetHitProjectile() override { return projectile; }

  float damage = 0.4f;
  engine::Ref<IPlayerCharacter> shooter;
  engine::Ref<engine::Component> projectile;
};

// A damager that is not a projectile motor.
class Rock : public engine::Behaviour, public IDamager {
  ENGINE_TYPE(Rock, "Tests.Rock", engine::Behaviour)

 public:
  Rock() = default;
  float Damage() const override { return 1.0f; }
  void Damage(float /*value*/) override {}
};

using combat_test::Character;
using combat_test::FakeCharacter;

// A character object as the templates build it: health, team controller (called through the ordered list), and
// the character stand-in, on `side` when not 0.
inline Character MakeCharacter(const std::string& name, int side = 0) {
  return combat_test::MakeCharacter(name, {.player = false, .side = side});
}

inline engine::Ref<HealthControllerFramework> MakeDummy(const std::string& name) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
  return go->AddComponent<HealthControllerFramework>();
}

}  // namespace match_test
