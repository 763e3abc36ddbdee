// One fixed step of the arena: 8 walking motors, 100 sphere casts of flying projectiles, 20 rigid bodies.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/motor/KinematicCharacterMotor.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/CurrentContext.h"

namespace engine {
namespace {

constexpr int kGround = 8;
constexpr int kWall = 9;
constexpr int kIgnore = 2;

// Walks in a circle, falling when off the ground.
class Walker : public Behaviour, public ICharacterController {
  ENGINE_TYPE(Walker, "Bench.Walker", Behaviour)
 public:
  // Heading in radians, advanced by dt on each velocity update. At speed 4 and one radian a second
  // the circle has a radius of 4.
  float phase = 0;
  Ref<KinematicCharacterMotor> motor;

  void UpdateRotation(Quaternion&, float) override {}
  void UpdateVelocity(Vector3& v, float dt) override {
    phase += dt;
    const Vector3 planar(4.0f * std::cos(phase), 0, 4.0f * std::sin(phase));
    // On stable ground the vertical speed is zero. In the air the previous v.y is kept and reduced
    // by 20 a second, so falls accelerate while the planar motion goes on.
    v = motor->GroundingStatus().IsStableOnGround ? planar : Vector3(planar.x, v.y - 20.0f * dt, planar.z);
  }
  void BeforeCharacterUpdate(float) override {}
  void PostGroundingUpdate(float) override {}
  void AfterCharacterUpdate(float) override {}
  bool IsColliderValidForCollisions(Ref<Collider>) override { return true; }
  void OnGroundHit(Ref<Collider>, Vector3, Vector3, HitStabilityReport&) override {}
  void OnMovementHit(Ref<Collider>, Vector3, Vector3, HitStabilityReport&) override {}
  void ProcessHitStabilityReport(Ref<Collider>, Vector3, Vector3, Vector3, Quaternion, HitStabilityReport&) override {
  }
  void OnDiscreteCollisionDetected(Ref<Collider>) override {}
};

// Moves 100 bullets as swept spheres each step and bounces them off what they hit.
class Bullets : public Behaviour {
  ENGINE_TYPE(Bullets, "Bench.Bullets", Behaviour)
 public:
  // Parallel to velocity: index i in both is the same bullet, so they must grow together.
  std::vector<Vector3> position;
  std::vector<Vector3> velocity;
  int hits = 0;

  void FixedUpdate() override {
    const float dt = Time::deltaTime();
    // Looked up by name, so Arena must have named the layers before the first step. The
    // characters' layer 12 is not among them, so bullets pass through walkers.
    const int mask = LayerMask::GetMask("Wall", "Ground");
    for (std::size_t i = 0; i < position.size(); ++i) {
      velocity[i] += Vector3(0, -2.0f * dt, 0);
      // The whole step's travel is swept, with d as direction and its magnitude as length, so a
      // fast bullet cannot skip a thin wall.
      const Vector3 d = velocity[i] * dt;
      RaycastHit hit;
      if (Physics::SphereCast(position[i], 0.1f, d, hit, d.magnitude(), mask)) {
        ++hits;
        // Puts the centre one radius off the surface, so the next cast does not start inside it.
        // The rest of this step's travel is dropped.
        position[i] = hit.point + hit.normal * 0.1f;
        velocity[i] = Vector3::Reflect(velocity[i], hit.normal);
      } else {
        position[i] += d;
      }
    }
  }
};

// Builds the whole scene in its constructor and steps it ten times, so each benchmark starts from
// a settled arena.
struct Arena {
  Arena() {
    LayerMask::SetLayerName(kGround, "Ground");
    LayerMask::SetLayerName(kWall, "Wall");
    Box({0, -0.5f, 0}, {40, 1, 40}, kGround);
    // The four walls are centred 10.5 out and 1 thick, so their inner faces stand at 10 and
    // enclose a 20 by 20 floor. The ground's top is at y 0.
    Box({10.5f, 1.5f, 0}, {1, 3, 22}, kWall);
    Box({-10.5f, 1.5f, 0}, {1, 3, 22}, kWall);
    Box({0, 1.5f, 10.5f}, {22, 3, 1}, kWall);
    Box({0, 1.5f, -10.5f}, {22, 3, 1}, kWall);
    // Six pillars at z 4, with x running from -6 to 6 in steps of 2.4.
    for (int i = 0; i < 6; ++i) Box({-6.0f + 2.4f * static_cast<float>(i), 1, 4}, {1, 2, 1}, kWall);
    for (int i = 0; i < 8; ++i) {
      auto go = GameObject::Create("Character" + std::to_string(i));
      go->SetLayer(12);
      go->transform().SetPosition({-7.0f + 2.0f * static_cast<float>(i), 0, -5});
      go->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
      auto motor = go->AddComponent<KinematicCharacterMotor>();
      auto walker = go->AddComponent<Walker>();
      // Different starting phases send the eight walkers in different directions.
      walker->phase = static_cast<float>(i);
      // Must be set before the first step, because UpdateVelocity reads the motor without a check.
      walker->motor = motor;
      motor->SetCharacterController(walker);
    }
    for (int i = 0; i < 20; ++i) {
      auto go = GameObject::Create("Crate" + std::to_string(i));
      // A spacing of 0.8 keeps the 0.6 wide bodies apart, and the height cycles through 1, 1.5, 2
      // and 2.5 so they land at different times.
      go->transform().SetPosition({-8.0f + 0.8f * static_cast<float>(i), 1.0f + 0.5f * static_cast<float>(i % 4), 7});
      if (i % 2 == 0) {
        go->AddComponent<BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
      } else {
        go->AddComponent<SphereCollider>()->SetRadius(0.3f);
      }
      go->AddComponent<Rigidbody>()->SetVelocity({0.5f * static_cast<float>(i % 3), 0, -1});
    }
    auto shooter = GameObject::Create("Bullets");
    shooter->SetLayer(kIgnore);
    bullets = shooter->AddComponent<Bullets>();
    for (int i = 0; i < 100; ++i) {
      // 100 steps of 0.0628 make about one full turn, so the bullets start on a ring of radius 3.
      // Their headings use three times the angle and spread over three turns.
      const float a = 0.0628f * static_cast<float>(i);
      bullets->position.emplace_back(std::cos(a) * 3.0f, 1.0f + 0.01f * static_cast<float>(i), std::sin(a) * 3.0f);
      bullets->velocity.emplace_back(std::cos(a * 3.0f) * 30.0f, 0.5f, std::sin(a * 3.0f) * 30.0f);
    }
    // Settle the first frames (object activation, first contacts) before measuring.
    run.Step(10);
  }
  void Box(const Vector3& p, const Vector3& size, int layer) {
    auto go = GameObject::Create("Box");
    go->SetLayer(layer);
    go->transform().SetPosition(p);
    go->AddComponent<BoxCollider>()->SetSize(size);
  }

  // Declared before bullets, so it is constructed before the objects are made and destroyed after
  // that reference is gone.
  test_support::CurrentContext run;
  Ref<Bullets> bullets;
};

void BM_ArenaFixedStep(benchmark::State& state) {
  Arena arena;
  for (auto _ : state) {
    // One frame of exactly one fixed step: motors, FixedUpdate (the casts), bodies, triggers.
    arena.run.Step();
  }
  // The hit count includes the ten settling steps, so they are added to the divisor too.
  state.counters["hits/step"] = benchmark::Counter(static_cast<double>(arena.bullets->hits) /
                                                   static_cast<double>(state.iterations() + 10));
}
BENCHMARK(BM_ArenaFixedStep)->Unit(benchmark::kMicrosecond);

void BM_SphereCast(benchmark::State& state) {
  Arena arena;
  float a = 0;
  for (auto _ : state) {
    // Turns the cast a little each time, so successive queries differ. With length 0.6 and radius
    // 0.1 it reaches 0.7 from the centre, short of the pillars' faces at z 3.5, so this times
    // queries that find nothing.
    a += 0.1f;
    RaycastHit hit;
    benchmark::DoNotOptimize(
        Physics::SphereCast({0, 1, 0}, 0.1f, {std::cos(a), 0.01f, std::sin(a)}, hit, 0.6f, LayerMask::GetMask("Wall")));
  }
}
BENCHMARK(BM_SphereCast)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace engine
