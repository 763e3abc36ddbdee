// One fixed step of the arena with 200 live projectiles: each advances by its own motor with one sphere sweep and
// bounces off the walls, the floor and 8 character-sized blocks.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/projectiles/Projectile_BulletFramework.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr int kWall = 6;
constexpr float kStep = 0.02f;

void Box(engine::Vector3 center, engine::Vector3 size) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Block");
  go->SetLayer(kWall);
  go->transform().SetPosition(center);
  go->AddComponent<engine::BoxCollider>()->SetSize(size);
}

engine::Ref<ProjectileMotorController> Bullet(engine::Vector3 at, engine::Vector3 direction) {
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
  bullet->MaxReflects = 1 << 30;  // never runs out within a run
  ProjectileSharedSettings& s = bullet->SharedSettings;
  s.Speed(30.0f);
  s.Drag = 0.0f;
  s.Gravity = -5.0f;
  s.UseReflect = true;
  s.ReflectMultiplier = 1.0f;
  s.ReflectHitDelayForgiveness = 0.0f;
  s.ReflectLayers = 1 << kWall;
  go->SetActive(true);
  motor->Shoot(direction, nullptr);
  return motor;
}

void BM_CombatFixedStep(benchmark::State& state) {
  engine::ContextOptions options;
  options.echoLog = false;
  engine::Context ctx(options);
  engine::Context::Scope scope(ctx);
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
  for (int i = 0; i < 200; ++i) {
    const float a = static_cast<float>(i) * 0.1309f;
    const engine::Vector3 direction = engine::Vector3(std::cos(a), 0.3f, std::sin(a)).normalized();
    bullets.push_back(Bullet({0.0f, 2.0f + static_cast<float>(i % 5), 0.0f}, direction));
  }
  ctx.Frame(kStep);

  for (auto _ : state) ctx.Frame(kStep);

  int alive = 0;
  for (const auto& b : bullets) alive += b ? 1 : 0;
  state.counters["live_projectiles"] = alive;
}

BENCHMARK(BM_CombatFixedStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
