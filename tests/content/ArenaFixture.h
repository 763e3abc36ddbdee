#pragma once

#include <gtest/gtest.h>

#include "ArenaCharacters.h"
#include "combat/camera/QVTCameraController.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/MatchControllerBase.h"
#include "combat/match/MatchManager.h"
#include "combat/match/MatchState.h"
#include "combat/match/TeamToken.h"
#include "combat/player/InputControllerBase.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerInputController.h"
#include "combat/projectiles/IProjectile.h"
#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/projectiles/Projectile_BulletFramework.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/WeaponController.h"
#include "content/arena/ArenaScene.h"
#include "engine/core/Context.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/testing/QuietOptions.h"
#include "engine/math/Quaternion.h"
#include "tests/content/OfflineNetwork.h"

namespace content_test {

// Teams 1 and 2, shooting always allowed; characters made from the template at a chosen pose.
class ArenaFightController : public MatchControllerBase {
  ENGINE_TYPE(ArenaFightController, "Tests.ArenaFightController", MatchControllerBase)

 public:
  ArenaFightController() = default;
  bool CanShootNow() override { return true; }

  void Initialize(engine::Ref<MatchManager> manager) override {
    MatchControllerBase::Initialize(manager);
    manager->SetTeams({TeamToken(1), TeamToken(2)});
    manager->SetMyTeamToken(TeamToken(1));
    ProjectileMotorController::OnProjectileSpawned->Subscribe(this, &ArenaFightController::HandleProjectileSpawned);
  }

  // As the modes do: a bullet of the other side sweeps against the enemy hit layers, which hold the local side.
  void HandleProjectileSpawned(engine::Ref<IProjectile> projectile) {
    engine::Ref<Projectile_BulletFramework> bullet = projectile.As<Projectile_BulletFramework>();
    if (!bullet) return;
    engine::Ref<PlayerController> shooter = bullet->Shooter();
    if (!shooter || shooter->PlayerSharedData()->TeamToken() == Manager()->MyTeamToken) return;
    if (engine::Ref<ProjectileMotorController> motor = bullet->Motor()) {
      motor->projectileHitLayers = motor->projectileEnemyHitLayers;
    }
  }

  // Side 1 on the ally layer, side 2 on the enemy layer, both fed by the test.
  engine::Ref<PlayerController> Spawn(int team, const engine::Vector3& at, const engine::Vector3& facing) {
    return SpawnArenaCharacter(team, at, engine::Quaternion::LookRotation(facing), true);
  }

  // The local side's character with the follow camera handed to it, as the match modes do.
  engine::Ref<PlayerController> SpawnLocal(const engine::Vector3& at, const engine::Vector3& facing) {
    engine::Ref<PlayerController> player = Spawn(1, at, facing);
    player->GetComponent<PlayerInputController>()->SetCamera(QVTCameraController::Instance());
    return player;
  }
};

// The arena scene with its hub running the test controller; time is stepped in fixed frames.
class ArenaFixture : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  ArenaFixture() {
    UseOfflineNetwork();
    content::arena::BuildArenaScene(engine::SceneManager::GetActiveScene());
    hub = engine::FindObjectOfType<MatchManager>(true);
    mode = hub->gameObject().AddComponent<ArenaFightController>();
    hub->MatchControllers = {engine::Ref<IMatchController>(mode)};
    hub->gameObject().SetActive(true);
    hub->SetState(MatchState::PreRoundStart);
  }

  void Seconds(float seconds) {
    const float end = engine::Time::time() + seconds;
    while (engine::Time::time() < end - 1e-4f) ctx.Frame(kStep);
  }

  void StartRound() {
    hub->SetState(MatchState::RoundStarted);
    hub->SetState(MatchState::RoundRunning);
    Seconds(0.2f);
  }

  static engine::Ref<InputControllerBase> Feeder(const engine::Ref<PlayerController>& p) {
    return p->GetComponent<InputControllerBase>();
  }
  static engine::Ref<WeaponController> ActiveWeapon(const engine::Ref<PlayerController>& p) {
    return p->GetComponent<PlayerInventoryController>()->GetActiveItem().As<WeaponController>();
  }
  static engine::Ref<HealthControllerFramework> Health(const engine::Ref<PlayerController>& p) {
    return p->GetComponent<HealthControllerFramework>();
  }

  engine::Context ctx{engine::testing::QuietOptions()};
  engine::Context::Scope scope{ctx};
  engine::Ref<MatchManager> hub;
  engine::Ref<ArenaFightController> mode;
};

}  // namespace content_test
