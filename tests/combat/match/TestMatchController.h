#pragma once

#include <concepts>
#include <string>
#include <utility>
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
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/ui/RectTransform.h"

// Drives the hub in tests until the real modes exist: teams 1 and 2, the local side 1. What differs between tests
// is set on it before the hub initializes it:
// - shooting is allowed always, or only while a round runs;
// - a bullet of the other side can sweep against the enemy hit layers, which hold the local side, as the modes do;
// - a scripted start (PreMatchStart, MatchStarted, PreRoundStart with its timer, then RoundStarted and RoundRunning
//   with the round timer);
// - timed rounds between registered fighters: PrepareRound puts everyone back at full health on their spawn pose,
//   StartRound starts the fight and its timer, and the round ends when one side has nobody standing or the timer
//   runs out.
class TestMatchController : public MatchControllerBase {
  ENGINE_TYPE(TestMatchController, "Tests.TestMatchController", MatchControllerBase)

 public:
  enum class RoundEnd { None, TeamEliminated, TimerEnded };

  struct Fighter {
    engine::Ref<PlayerController> player;
    int team = 0;
    engine::Vector3 spawnPosition;
    engine::Quaternion spawnRotation;
  };

  TestMatchController() = default;
  TestMatchController(const TestMatchController&) = default;

  bool ShootOnlyWhileRoundRuns = false;
  bool EnemyBulletsHitLocalSide = false;
  bool RunScript = false;
  float PreRoundTime = 1.0f;
  float RoundTime = 5.0f;
  int Initializations = 0;
  std::vector<Fighter> Fighters;

  bool CanShootNow() override { return !ShootOnlyWhileRoundRuns || GetState() == ::MatchState::RoundRunning; }

  void Initialize(engine::Ref<MatchManager> manager) override {
    MatchControllerBase::Initialize(manager);
    ++Initializations;
    manager->SetTeams({TeamToken(1), TeamToken(2)});
    manager->SetMyTeamToken(TeamToken(1));
    MatchManager::OnTimerCompleted->Subscribe(this, &TestMatchController::Manager_OnTimerCompleted);
    ProjectileMotorController::OnProjectileSpawned->Subscribe(this, &TestMatchController::HandleProjectileSpawned);
    if (RunScript) StartScript();
  }

  void StartScript() {
    MatchManager& hub = *Manager();
    hub.SetState(::MatchState::PreMatchStart);
    hub.SetState(::MatchState::MatchStarted);
    hub.SetTimer(GameSharedData::GetTime(), PreRoundTime);
    hub.SetState(::MatchState::PreRoundStart);
    engine::Ref<TestMatchController> self(this);
    MatchManager::OnTimerCompletedOnce->Add([self] {
      if (!self) return;
      MatchManager& m = *self->Manager();
      m.SetTimer(GameSharedData::GetTime(), self->RoundTime);
      m.SetState(::MatchState::RoundStarted);
      m.SetState(::MatchState::RoundRunning);
    });
  }

  // The hub's registry hears of every fighter, as a mode registers its players.
  void Register(const Fighter& fighter) {
    Fighters.push_back(fighter);
    Manager()->AddPlayer(fighter.player->PlayerSharedData());
  }

  void PrepareRound() {
    refereeing_ = false;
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
    refereeing_ = true;
    Manager()->SetState(::MatchState::RoundStarted);
    Manager()->SetState(::MatchState::RoundRunning);
    Manager()->SetTimer(GameSharedData::GetTime(), seconds);
  }

  // A started round is checked once a frame, after the hits of the frame's steps.
  void Update() override {
    if (!refereeing_ || GetState() != ::MatchState::RoundRunning) return;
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
  void HandleProjectileSpawned(engine::Ref<IProjectile> projectile) {
    if (!EnemyBulletsHitLocalSide) return;
    engine::Ref<Projectile_BulletFramework> bullet = projectile.As<Projectile_BulletFramework>();
    if (!bullet) return;
    engine::Ref<PlayerController> shooter = bullet->Shooter();
    if (!shooter || shooter->PlayerSharedData()->TeamToken() == Manager()->MyTeamToken) return;
    if (engine::Ref<ProjectileMotorController> motor = bullet->Motor()) {
      motor->projectileHitLayers = motor->projectileEnemyHitLayers;
    }
  }

  void Manager_OnTimerCompleted() {
    if (refereeing_ && GetState() == ::MatchState::RoundRunning) Finish(RoundEnd::TimerEnded);
  }

  void Finish(RoundEnd how) {
    refereeing_ = false;
    end_ = how;
    Manager()->StopTimer();
    Manager()->SetState(::MatchState::RoundEnded);
  }

  bool refereeing_ = false;
  RoundEnd end_ = RoundEnd::None;
  int winner_ = 0;
};

// The test controller under a mode's class name, for the game's type tests by name (IsA("ShootRange")).
#define TEST_MATCH_CONTROLLER_NAMED(Name, Base)   \
  class Name : public Base {                      \
    ENGINE_TYPE(Name, "Tests." #Name, Base)       \
                                                  \
   public:                                        \
    Name() = default;                             \
  }

// In a namespace of its own: the game's range controller is a global ShootRange, and test programs link both.
namespace test_match_doubles {
TEST_MATCH_CONTROLLER_NAMED(ShootRange, ::TestMatchController);
}  // namespace test_match_doubles
using test_match_doubles::ShootRange;

// A hub of its own with one controller of type C, activated, as a mode's scene holds them. `configure` runs on both
// before the hub wakes and initializes the controller.
template<class C = TestMatchController>
struct TestMatch {
  explicit TestMatch(const std::string& name = "Match") : TestMatch([](C&, MatchManager&) {}, name) {}
  template<class Configure>
    requires std::invocable<Configure&, C&, MatchManager&>
  explicit TestMatch(Configure configure, const std::string& name = "Match") {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
    go->SetActive(false);
    controller = go->AddComponent<C>();
    hub = go->AddComponent<MatchManager>();
    hub->MatchControllers = {engine::Ref<IMatchController>(controller)};
    configure(*controller, *hub);
    go->SetActive(true);
  }

  engine::Ref<C> controller;
  engine::Ref<MatchManager> hub;
};

// For `configure`: the hub gets a parent for the match panels.
inline void WithPanelParent(MatchControllerBase&, MatchManager& hub) {
  hub.UIBehaviourParent = engine::GameObject::Create("UIParent")->AddComponent<engine::RectTransform>();
}

// The controller C joined to the hub a scene brought along (still inactive), which it then wakes.
template<class C = TestMatchController, class Configure>
engine::Ref<C> DriveSceneHub(MatchManager& hub, Configure configure) {
  engine::Ref<C> controller = hub.gameObject().AddComponent<C>();
  hub.MatchControllers = {engine::Ref<IMatchController>(controller)};
  configure(*controller);
  hub.gameObject().SetActive(true);
  return controller;
}
