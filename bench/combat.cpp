// One fixed step of combat.
// - BM_CombatFixedStep: 200 live projectiles, each advanced by its own motor with one sphere sweep, bouncing off the
//   walls, the floor and 8 character-sized blocks.
// - BM_ArenaFixedStep: the arena scene with 8 characters made from the character template (4 a side), fed move,
//   look, aim and fire input every frame and firing their rifles at each other, beside 200 (or, for comparison, no)
//   live projectiles that bounce between the arena walls.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "combat/match/HealthControllerFramework.h"
#include "combat/match/MatchManager.h"
#include "combat/match/MatchState.h"
#include "combat/player/InputControllerBase.h"
#include "combat/player/PlayerController.h"
#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/projectiles/Projectile_BulletFramework.h"
#include "content/arena/ArenaScene.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/combat/match/TestMatchController.h"
#include "tests/content/ArenaCharacters.h"
#include "tests/content/OfflineNetwork.h"
#include "tests/support/CurrentContext.h"

namespace {

constexpr int kWall = 6;
constexpr int kProjectiles = 200;
constexpr int kCharacters = 8;

void Box(engine::Vector3 center, engine::Vector3 size) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Block");
  go->SetLayer(kWall);
  go->transform().SetPosition(center);
  go->AddComponent<engine::BoxCollider>()->SetSize(size);
}

// Bounces off walls only and never runs out of bounces within a run.
engine::Ref<ProjectileMotorController> Bullet(engine::Vector3 at, engine::Vector3 direction, float gravity) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Bullet");
  go->SetActive(false);
  go->SetLayer(2);
  go->transform().SetPosition(at);
  go->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
  engine::Ref<engine::Rigidbody> body = go->AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  engine::Ref<ProjectileMotorController> motor = go->AddComponent<ProjectileMotorController>();
  motor->projectileHitLayers = 1 << kWall;
  engine::Ref<Projectile_AssaultRifleBullet> bullet = go->AddComponent<Projectile_AssaultRifleBullet>();
  bullet->_motor = motor;
  bullet->MaxReflects = 1 << 30;
  ProjectileSharedSettings& s = bullet->SharedSettings;
  s.Speed(30.0f);
  s.Drag = 0.0f;
  s.Gravity = gravity;
  s.UseReflect = true;
  s.ReflectMultiplier = 1.0f;
  s.ReflectHitDelayForgiveness = 0.0f;
  s.ReflectLayers = 1 << kWall;
  go->SetActive(true);
  motor->Shoot(direction, nullptr);
  return motor;
}

int Alive(const std::vector<engine::Ref<ProjectileMotorController>>& bullets) {
  int alive = 0;
  for (const auto& b : bullets) alive += b ? 1 : 0;
  return alive;
}

void BM_CombatFixedStep(benchmark::State& state) {
  test_support::CurrentContext run(test_support::WithGameContent());
  engine::LayerMask::SetLayerName(kWall, "Wall");

  Box({0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});
  Box({0.0f, 10.5f, 0.0f}, {40.0f, 1.0f, 40.0f});
  Box({20.5f, 5.0f, 0.0f}, {1.0f, 10.0f, 40.0f});
  Box({-20.5f, 5.0f, 0.0f}, {1.0f, 10.0f, 40.0f});
  Box({0.0f, 5.0f, 20.5f}, {40.0f, 10.0f, 1.0f});
  Box({0.0f, 5.0f, -20.5f}, {40.0f, 10.0f, 1.0f});
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 0.785398f;
    Box({10.0f * std::cos(a), 1.0f, 10.0f * std::sin(a)}, {1.0f, 2.0f, 1.0f});
  }
  std::vector<engine::Ref<ProjectileMotorController>> bullets;
  for (int i = 0; i < kProjectiles; ++i) {
    const float a = static_cast<float>(i) * 0.1309f;
    const engine::Vector3 direction = engine::Vector3(std::cos(a), 0.3f, std::sin(a)).normalized();
    bullets.push_back(Bullet({0.0f, 2.0f + static_cast<float>(i % 5), 0.0f}, direction, -5.0f));
  }
  run.Step();

  for (auto _ : state) run.Step();

  state.counters["live_projectiles"] = Alive(bullets);
}

BENCHMARK(BM_CombatFixedStep)->Unit(benchmark::kMicrosecond);

engine::Ref<PlayerController> Character(int team, engine::Vector3 at, engine::Vector3 facing) {
  engine::Ref<PlayerController> player = SpawnArenaCharacter(team, at, engine::Quaternion::LookRotation(facing), true);
  // Nobody dies within a run, so every step measures the same fight.
  engine::Ref<HealthControllerFramework> health = player->GetComponent<HealthControllerFramework>();
  health->SetMaxHealth(1e9f);
  health->SetHealth(1e9f, DamageArgs());
  return player;
}

// Each character circles, looks at the middle, and every 0.6 s aims and fires, out of step with the others.
void Feed(const std::vector<engine::Ref<PlayerController>>& characters, int frame) {
  for (std::size_t k = 0; k < characters.size(); ++k) {
    engine::Ref<InputControllerBase> input = characters[k]->GetComponent<InputControllerBase>();
    const float phase = static_cast<float>(frame) * 0.05f + static_cast<float>(k);
    input->FEED_MoveVector(engine::Vector3(std::cos(phase), 0.0f, std::sin(phase)) * 0.5f);
    engine::Vector3 look = engine::Vector3::zero() - characters[k]->transform().position();
    look.y = 0.0f;
    input->FEED_LookVector(look.normalized());
    const int beat = (frame + static_cast<int>(k) * 4) % 30;
    if (beat == 0) input->FEED_Aim();
    if (beat == 5) input->FEED_Fire();
  }
}

void BM_ArenaFixedStep(benchmark::State& state) {
  test_support::CurrentContext run(test_support::WithGameContent());
  UseOfflineNetwork();
  content::arena::BuildArenaScene(engine::SceneManager::GetActiveScene());
  engine::Ref<MatchManager> hub = engine::FindObjectOfType<MatchManager>(true);
  DriveSceneHub(*hub, [](TestMatchController&) {});
  hub->SetState(MatchState::PreRoundStart);

  std::vector<engine::Ref<PlayerController>> characters;
  for (int i = 0; i < kCharacters; ++i) {
    const int team = i % 2 == 0 ? 1 : 2;
    const float x = -7.5f + static_cast<float>(i / 2) * 5.0f;
    const float z = team == 1 ? -6.0f : 6.0f;
    const engine::Vector3 facing = team == 1 ? engine::Vector3::forward() : engine::Vector3::back();
    characters.push_back(Character(team, {x, 0.0f, z}, facing));
  }
  hub->SetState(MatchState::RoundStarted);
  hub->SetState(MatchState::RoundRunning);

  // Flat, above the characters' heads, so that they stay alive between the walls.
  const float reach = content::arena::kWallHeight - 0.4f;
  std::vector<engine::Ref<ProjectileMotorController>> bullets;
  for (int i = 0; i < state.range(0); ++i) {
    const float a = static_cast<float>(i) * 0.1309f + 0.05f;
    const engine::Vector3 direction(std::cos(a), 0.0f, std::sin(a));
    bullets.push_back(Bullet({0.0f, reach - static_cast<float>(i % 3) * 0.1f, 0.0f}, direction, 0.0f));
  }
  // Past the first second, when the weapons' shot intervals let them fire.
  int frame = 0;
  for (; frame < 60; ++frame) {
    Feed(characters, frame);
    run.Step();
  }

  // The characters' bullets fired while measured, as a rate per step.
  int shots = 0;
  auto counting = std::make_shared<int>(0);
  ProjectileMotorController::OnProjectileSpawned->Subscribe(counting, [&shots](engine::Ref<IProjectile> shot) {
    if (shot->Weapon()) ++shots;
  });
  for (auto _ : state) {
    Feed(characters, frame++);
    run.Step();
  }

  state.counters["live_projectiles"] = Alive(bullets);
  state.counters["character_shots"] = benchmark::Counter(shots, benchmark::Counter::kAvgIterations);
  state.counters["characters"] = static_cast<double>(characters.size());
}

// The argument is the number of bouncing projectiles beside the fight; 0 shows the characters' own share.
BENCHMARK(BM_ArenaFixedStep)->Arg(kProjectiles)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
