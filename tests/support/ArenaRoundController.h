#pragma once

#include <memory>
#include <vector>

#include "app/shared/GameSharedData.h"
#include "combat/match/DamageArgs.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/MatchControllerBase.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/match/TeamToken.h"
#include "combat/player/PlayerController.h"
#include "combat/projectiles/IProjectile.h"
#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/projectiles/Projectile_BulletFramework.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace arena_support {

enum class RoundEnd { None, TeamEliminated, TimerEnded };

// Two sides, one timed round at a time: PreRoundStart puts everyone back at full health on their spawn pose,
// RoundStarted and RoundRunning start the fight and its timer, and the round ends when one side has nobody
// standing or the timer runs out. Shooting counts only while the round runs.
class ArenaRoundController : public MatchControllerBase {
  ENGINE_TYPE(ArenaRoundController, "Tests.ArenaRoundController", MatchControllerBase)

 public:
  struct Fighter {
    engine::Ref<PlayerController> player;
    int team = 0;
    engine::Vector3 spawnPosition;
    engine::Quaternion spawnRotation;
  };

  ArenaRoundController() = default;
  ArenaRoundController(const ArenaRoundController&) = default;

  std::vector<Fighter> Fighters;

  bool CanShootNow() override { return GetState() == ::MatchState::RoundRunning; }

  void Initialize(engine::Ref<MatchManager> manager) override {
    MatchControllerBase::Initialize(manager);
    manager->SetTeams({TeamToken(1), TeamToken(2)});
    manager->SetMyTeamToken(TeamToken(1));
    MatchManager::OnTimerCompleted->Subscribe(this, &ArenaRoundController::Manager_OnTimerCompleted);
    ProjectileMotorController::OnProjectileSpawned->Subscribe(this,
                                                              &ArenaRoundController::HandleEnemyProjectileSpawned);
  }

  // As the modes do: a bullet of the other side sweeps against the enemy hit layers, which hold the local side.
  void HandleEnemyProjectileSpawned(engine::Ref<IProjectile> projectile) {
    engine::Ref<Projectile_BulletFramework> bullet = projectile.As<Projectile_BulletFramework>();
    if (!bullet) return;
    engine::Ref<PlayerController> shooter = bullet->Shooter();
    if (!shooter || shooter->PlayerSharedData()->TeamToken() == Manager()->MyTeamToken) return;
    engine::Ref<ProjectileMotorController> motor = bullet->Motor();
    if (motor) motor->projectileHitLayers = motor->projectileEnemyHitLayers;
  }

  // The hub's registry hears of every fighter, as a mode registers its players.
  void Register(const Fighter& fighter) {
    Fighters.push_back(fighter);
    Manager()->AddPlayer(fighter.player->PlayerSharedData());
  }

  void PrepareRound() {
    end_ = RoundEnd::None;
    winner_ = 0;
    Manager()->StopTimer();
    Manager()->SetState(::MatchState::PreRoundStart);
    for (const Fighter& f : Fighters) {
      if (!f.player) continue;
      f.player->MoveInputVector(engine::Vector3::zero());
      f.player->Motor->SetPositionAndRotation(f.spawnPosition, f.spawnRotation);
      engine::Ref<HealthControllerFramework> health = f.player->GetComponent<HealthControllerFramework>();
      if (health) health->SetHealth(health->GetMaxHealth(), DamageArgs::Empty());
    }
  }

  void StartRound(float seconds) {
    Manager()->SetState(::MatchState::RoundStarted);
    Manager()->SetState(::MatchState::RoundRunning);
    Manager()->SetTimer(GameSharedData::GetTime(), seconds);
  }

  // Checked once a frame, after the hits of the frame's steps.
  void Update() override {
    if (GetState() != ::MatchState::RoundRunning) return;
    const bool firstStanding = AnyStanding(1);
    const bool secondStanding = AnyStanding(2);
    if (firstStanding && secondStanding) return;
    winner_ = firstStanding ? 1 : secondStanding ? 2 : 0;
    Finish(RoundEnd::TeamEliminated);
  }

  RoundEnd End() const { return end_; }
  // 0 when the timer ended the round or nobody was left.
  int Winner() const { return winner_; }
  bool AnyStanding(int team) const {
    for (const Fighter& f : Fighters) {
      if (f.team != team || !f.player) continue;
      engine::Ref<HealthControllerFramework> health = f.player->GetComponent<HealthControllerFramework>();
      if (health && !health->IsDead()) return true;
    }
    return false;
  }

 private:
  void Manager_OnTimerCompleted() {
    if (GetState() == ::MatchState::RoundRunning) Finish(RoundEnd::TimerEnded);
  }

  void Finish(RoundEnd how) {
    end_ = how;
    Manager()->StopTimer();
    Manager()->SetState(::MatchState::RoundEnded);
  }

  RoundEnd end_ = RoundEnd::None;
  int winner_ = 0;
};

}  // namespace arena_support
