#pragma once

#include <gtest/gtest.h>

#include "combat/camera/QVTCameraController.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/MatchManager.h"
#include "combat/match/MatchState.h"
#include "combat/player/InputControllerBase.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerInputController.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/WeaponController.h"
#include "content/arena/ArenaScene.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Quaternion.h"
#include "tests/combat/match/TestMatchController.h"
#include "tests/content/ArenaCharacters.h"
#include "tests/content/OfflineNetwork.h"
#include "tests/support/ContextFixture.h"

namespace content_test {

// The game's content with the arena scene built in, its hub running the test controller (the other side's bullets
// hit the local side, as the modes have it) before the round; characters come from the template, and time is
// stepped in fixed frames.
class ArenaMatchFixture : public test_support::GameContentFixture {
 protected:
  static constexpr float kStep = test_support::kFixedStep;

  ArenaMatchFixture() {
    UseOfflineNetwork();
    content::arena::BuildArenaScene(engine::SceneManager::GetActiveScene());
    hub = engine::FindObjectOfType<MatchManager>(true);
    mode = DriveSceneHub(*hub, [](TestMatchController& c) { c.EnemyBulletsHitLocalSide = true; });
    hub->SetState(MatchState::PreRoundStart);
  }

  void Seconds(float seconds) { StepSeconds(seconds); }

  void StartRound() {
    hub->SetState(MatchState::RoundStarted);
    hub->SetState(MatchState::RoundRunning);
    Seconds(0.2f);
  }

  // Side 1 on the ally layer, side 2 on the enemy layer, both fed by the test.
  static engine::Ref<PlayerController> Spawn(int team, const engine::Vector3& at, const engine::Vector3& facing) {
    return SpawnArenaCharacter(team, at, engine::Quaternion::LookRotation(facing), true);
  }
  // The local side's character with the follow camera handed to it, as the match modes do.
  static engine::Ref<PlayerController> SpawnLocal(const engine::Vector3& at, const engine::Vector3& facing) {
    engine::Ref<PlayerController> player = Spawn(1, at, facing);
    player->GetComponent<PlayerInputController>()->SetCamera(QVTCameraController::Instance());
    return player;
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

  engine::Ref<MatchManager> hub;
  engine::Ref<TestMatchController> mode;
};

}  // namespace content_test
