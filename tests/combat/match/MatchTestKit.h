#pragma once

#include <memory>
#include <string>

#include "app/ordering/BehaviourExecutionManager.h"
#include "app/settings/ProjectileSharedSettings.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/IDamager.h"
#include "combat/match/IPlayerCharacter.h"
#include "combat/match/IProjectileHitSource.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/match/PlayerTeamProfile.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/testing/QuietOptions.h"
#include "tests/combat/match/TestMatchController.h"

namespace match_test {

// Stands in for the character class: answers the profile and the state-index event.
class FakeCharacter : public engine::Behaviour, public IPlayerCharacter {
  ENGINE_TYPE(FakeCharacter, "Tests.FakeCharacter", engine::Behaviour)

 public:
  FakeCharacter() = default;

  std::shared_ptr<PlayerTeamProfile> PlayerSharedData() override {
    if (!profile) profile = std::make_shared<PlayerTeamProfile>(GetComponent<PlayerTeamController>(), -1);
    return profile;
  }
  engine::Ref<PlayerController> AsPlayerController() override { return nullptr; }
  engine::Event<int, int>& OnPlayerStateIndexChanged() override { return stateChanged; }

  void ChangeState(int index) {
    const int last = current;
    current = index;
    stateChanged.Invoke(last, current);
  }

  std::shared_ptr<PlayerTeamProfile> profile;
  engine::Event<int, int> stateChanged;
  int current = IPlayerCharacter::NoStateIndex;
};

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

struct Character {
  engine::Ref<engine::GameObject> object;
  engine::Ref<HealthControllerFramework> health;
  engine::Ref<PlayerTeamController> team;
  engine::Ref<FakeCharacter> character;

  std::shared_ptr<PlayerTeamProfile> Profile() const { return character->PlayerSharedData(); }
};

// A character object as the templates build it: health, team controller (called through the ordered list), and
// the character stand-in. `withCharacter` false gives a target dummy with health only.
inline Character MakeCharacter(const std::string& name, int side = 0) {
  Character c;
  c.object = engine::GameObject::Create(name);
  c.object->SetActive(false);
  c.health = c.object->AddComponent<HealthControllerFramework>();
  c.team = c.object->AddComponent<PlayerTeamController>();
  c.team->HealthController = c.health;
  c.character = c.object->AddComponent<FakeCharacter>();
  engine::Ref<BehaviourExecutionManager> order = c.object->AddComponent<BehaviourExecutionManager>();
  order->MutableBehaviours() = {engine::Ref<OrderableBehaviour>(c.team)};
  c.object->SetActive(true);
  if (side != 0) c.Profile()->TeamToken(TeamToken(side));
  return c;
}

inline engine::Ref<HealthControllerFramework> MakeDummy(const std::string& name) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
  return go->AddComponent<HealthControllerFramework>();
}

// A scene with one hub and its test controller, activated.
class MatchFixture {
 public:

  explicit MatchFixture(bool runScript = false) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Match");
    go->SetActive(false);
    controller = go->AddComponent<TestMatchController>();
    controller->RunScript = runScript;
    hub = go->AddComponent<MatchManager>();
    hub->MatchControllers = {engine::Ref<IMatchController>(controller)};
    go->SetActive(true);
  }

  engine::Ref<TestMatchController> controller;
  engine::Ref<MatchManager> hub;
};

}  // namespace match_test
