#pragma once

#include <memory>
#include <string>
#include <vector>

#include "combat/projectiles/EnvironmentMaterialObject.h"
#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/projectiles/Projectile_BulletFramework.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/combat/match/MatchTestKit.h"
#include "tests/support/ContextFixture.h"

namespace projectile_test {

inline constexpr int kWall = 6;
inline constexpr int kGround = 7;
inline constexpr int kPlayer = 8;
inline constexpr int kTrigger = 11;
inline constexpr float kStep = test_support::kFixedStep;

// The layer table of the game, named here because tests do not link the content.
inline void NameLayers() {
  engine::LayerMask::SetLayerName(kWall, "Wall");
  engine::LayerMask::SetLayerName(kGround, "Ground");
  engine::LayerMask::SetLayerName(kPlayer, "Player");
  engine::LayerMask::SetLayerName(kTrigger, "Trigger");
}

inline engine::Ref<engine::GameObject> MakeBox(const std::string& name, int layer, engine::Vector3 center,
                                               engine::Vector3 size, const std::string& material = "") {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
  go->SetLayer(layer);
  go->transform().SetPosition(center);
  go->AddComponent<engine::BoxCollider>()->SetSize(size);
  if (!material.empty()) go->AddComponent<EnvironmentMaterialObject>()->SetType(material);
  return go;
}

// A character (or dummy) with a solid box on the player layer at `position`.
inline match_test::Character MakeTarget(const std::string& name, int side, engine::Vector3 position) {
  match_test::Character c = match_test::MakeCharacter(name, side);
  c.object->SetLayer(kPlayer);
  c.object->transform().SetPosition(position);
  c.object->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(1.0f, 2.0f, 1.0f));
  return c;
}

// Builds a projectile as its templates do: motor first, behaviour T, a solid sphere on the layer queries skip and a
// kinematic body. `setup` runs before the behaviour wakes (its chain reads MaxReflects then).
template<class T, class Setup>
engine::Ref<T> MakeProjectile(engine::Vector3 position, float radius, engine::LayerMask hitLayers, Setup&& setup) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create(std::string(T::StaticTypeName()));
  go->SetActive(false);
  go->SetLayer(2);
  go->transform().SetPosition(position);
  go->AddComponent<engine::SphereCollider>()->SetRadius(radius);
  engine::Ref<engine::Rigidbody> body = go->AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  engine::Ref<ProjectileMotorController> motor = go->AddComponent<ProjectileMotorController>();
  motor->projectileHitLayers = hitLayers;
  engine::Ref<T> projectile = go->AddComponent<T>();
  projectile->_motor = motor;
  ProjectileSharedSettings& s = projectile->SharedSettings;
  s.Drag = 0.0f;
  s.Gravity = 0.0f;
  s.ReflectLayers = 1 << kWall;
  setup(*projectile);
  go->SetActive(true);
  return projectile;
}

// Fires without a weapon object: the shooter is named directly, as the weapon owner's character would be.
inline void Fire(ProjectileFramework& projectile, engine::Vector3 direction, const match_test::Character* shooter) {
  engine::Ref<ProjectileMotorController> motor = projectile._motor;
  motor->Shoot(direction, nullptr);
  if (shooter != nullptr) motor->_shooterCharacter = engine::Ref<IPlayerCharacter>(shooter->character);
}

// What the motor's static events said.
struct ProjectileJournal {
  std::vector<engine::Ref<IHealth>> hits;
  std::vector<engine::Vector3> hitPoints;
  int spawned = 0;
  int destroyed = 0;

  void Watch() {
    // Tied to the journal's life: a projectile that outlives it must not call into it.
    ProjectileMotorController::OnProjectileSpawned->Subscribe(life, [this](engine::Ref<IProjectile>) { ++spawned; });
    ProjectileMotorController::OnProjectileDestroyed->Subscribe(life,
                                                                [this](engine::Ref<IProjectile>) { ++destroyed; });
    ProjectileMotorController::OnProjectileHit->Subscribe(
        life, [this](engine::Ref<IProjectile>, engine::Ref<IHealth> h, engine::RaycastHit hit) {
          hits.push_back(h);
          hitPoints.push_back(hit.point);
        });
  }

  std::shared_ptr<int> life = std::make_shared<int>(0);
};

// A context with a running round and the layer table.
class ArenaTest : public test_support::ContextFixture {
 protected:
  ArenaTest() {
    NameLayers();
    match.hub->SetState(MatchState::RoundRunning);
    // Past the first bounce-forgiveness window of the game clock.
    Run(0.2f);
  }

  void Run(float seconds) { StepSeconds(seconds); }

  TestMatch<> match;
};

}  // namespace projectile_test
