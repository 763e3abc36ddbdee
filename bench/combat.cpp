// One 50 Hz fixed step of the arena fight, beside the same work done by a bare Bullet world.
// - BM_Arena/characters/projectiles: the arena scene with characters made from the character template (two sides),
//   fed move, look, aim and fire input every frame and firing their rifles at each other, beside live projectiles
//   that bounce between the arena walls above their heads. Counters: heap allocations per step made by the engine
//   and the game (global operator new) and by Bullet (its allocation hook), apart.
// - BM_ArenaHoldFire: the same fight with nobody firing: only the projectiles' hits on the walls bring effects and
//   sounds into play.
// - BM_ArenaBots: the same fight with one local player and the others bots, as the host of an online match runs it:
//   only the local player hears ricochets and sees its aiming cone.
// - BM_ArenaQuiet: nobody firing and the projectiles slowed to 1 m/s, so that most steps see no hit and spawn
//   nothing: the steady state. Counters of every arena run also give the allocations of its quiet steps (no spawn,
//   no hit) apart, with the share of such steps.
// - BM_Floor/characters/projectiles: a btCollisionWorld with a btDbvtBroadphase, the arena's boxes and one capsule
//   object per character; each step moves the capsules and makes three capsule sweeps per character and one sphere
//   sweep per projectile. Everything is built before timing.
// - BM_Spawn/projectiles: each iteration fires that many rifle bullets from the bullet template, steps, ends them and
//   steps until they are gone; against /0 it gives the cost of one projectile's whole life cycle.
// - BM_Paired: the arena and its floor at 8 and 32 characters taking turns in short blocks, for ratios that the
//   shared machine's changes of pace between runs leave alone (sharing the caches, they run higher than apart).
// After the runs a table sets each arena figure beside its floor (medians when repeated).

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "combat/match/HealthControllerFramework.h"
#include "combat/match/MatchManager.h"
#include "combat/match/MatchState.h"
#include "combat/player/InputControllerBase.h"
#include "combat/player/PlayerController.h"
#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/projectiles/Projectile_BulletFramework.h"
#include "content/arena/ArenaScene.h"
#include "content/projectiles/ProjectileTemplates.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/combat/match/TestMatchController.h"
#include "tests/content/ArenaCharacters.h"
#include "tests/content/OfflineNetwork.h"
#include "tests/support/CurrentContext.h"

// ---------------------------------------------------------------- allocation counts

namespace {

// Main thread only: the network monitor's workers allocate on their own.
thread_local std::uint64_t tHeapAllocations = 0;
thread_local std::uint64_t tBulletAllocations = 0;

void* Allocate(std::size_t size) {
  ++tHeapAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  ++tHeapAllocations;
  const auto a = static_cast<std::size_t>(align);
  const std::size_t rounded = (size + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded)) return p;
  throw std::bad_alloc();
}

void* BulletAllocate(std::size_t size) {
  ++tBulletAllocations;
  return std::malloc(size);
}

void BulletFree(void* p) { std::free(p); }

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++tHeapAllocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  ++tHeapAllocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

constexpr int kWallLayer = 6;
constexpr float kProjectileRadius = 0.1f;
constexpr float kProjectileSpeed = 30.0f;
constexpr float kCapsuleRadius = 0.5f;
constexpr float kCapsuleHeight = 2.0f;

// Allocations made inside the measured frames; apart, those of quiet frames: frames in which `events` (spawns and
// hits, which bring effects, sounds and projectiles into play) did not move.
struct AllocationTally {
  std::uint64_t heap = 0;
  std::uint64_t bullet = 0;
  std::uint64_t steps = 0;
  std::uint64_t quietHeap = 0;
  std::uint64_t quietBullet = 0;
  std::uint64_t quietSteps = 0;

  // Kept out of line: a profile of the measured steps starts here.
  template<class F>
  [[gnu::noinline]] void Count(F&& step, const std::uint64_t& events) {
    const std::uint64_t events0 = events;
    const std::uint64_t heap0 = tHeapAllocations;
    const std::uint64_t bullet0 = tBulletAllocations;
    step();
    const std::uint64_t h = tHeapAllocations - heap0;
    const std::uint64_t b = tBulletAllocations - bullet0;
    heap += h;
    bullet += b;
    ++steps;
    if (events == events0) {
      quietHeap += h;
      quietBullet += b;
      ++quietSteps;
    }
  }
  template<class F>
  void Count(F&& step) {
    const std::uint64_t none = 0;
    Count(std::forward<F>(step), none);
  }
  void Report(benchmark::State& state, bool quiet = false) const {
    const double n = steps > 0 ? static_cast<double>(steps) : 1.0;
    state.counters["allocs/step"] = static_cast<double>(heap) / n;
    state.counters["bullet_allocs/step"] = static_cast<double>(bullet) / n;
    if (!quiet) return;
    const double q = quietSteps > 0 ? static_cast<double>(quietSteps) : 1.0;
    state.counters["quiet_steps"] = static_cast<double>(quietSteps) / n;
    state.counters["quiet_allocs/step"] = static_cast<double>(quietHeap) / q;
    state.counters["quiet_bullet_allocs/step"] = static_cast<double>(quietBullet) / q;
  }
};

// ---------------------------------------------------------------- layout shared by the game and the floor

// Two sides facing each other across the middle, in rows of eight.
engine::Vector3 CharacterStart(int index) {
  const int team = index % 2;
  const int slot = index / 2;
  const float side = team == 0 ? -1.0f : 1.0f;
  const float x = -10.5f + static_cast<float>(slot % 8) * 3.0f;
  const float z = side * (5.0f + static_cast<float>(slot / 8) * 3.0f);
  return {x, 0.0f, z};
}

// Flat, above the characters' heads, so that they stay alive between the walls.
void ProjectileStart(int index, engine::Vector3& at, engine::Vector3& direction) {
  const float a = static_cast<float>(index) * 0.1309f + 0.05f;
  direction = engine::Vector3(std::cos(a), 0.0f, std::sin(a));
  at = engine::Vector3(0.0f, content::arena::kWallHeight - 0.4f - static_cast<float>(index % 3) * 0.1f, 0.0f);
}

// The direction each character is told to walk in at a frame.
engine::Vector3 WalkDirection(int index, int frame) {
  const float phase = static_cast<float>(frame) * 0.05f + static_cast<float>(index);
  return {std::cos(phase), 0.0f, std::sin(phase)};
}

// ---------------------------------------------------------------- the game

// Bounces off walls only and never runs out of bounces within a run.
engine::Ref<ProjectileMotorController> BouncingBullet(engine::Vector3 at, engine::Vector3 direction, float speed) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Bullet");
  go->SetActive(false);
  go->SetLayer(2);
  go->transform().SetPosition(at);
  go->AddComponent<engine::SphereCollider>()->SetRadius(kProjectileRadius);
  engine::Ref<engine::Rigidbody> body = go->AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  engine::Ref<ProjectileMotorController> motor = go->AddComponent<ProjectileMotorController>();
  motor->projectileHitLayers = 1 << kWallLayer;
  engine::Ref<Projectile_AssaultRifleBullet> bullet = go->AddComponent<Projectile_AssaultRifleBullet>();
  bullet->_motor = motor;
  bullet->MaxReflects = 1 << 30;
  ProjectileSharedSettings& s = bullet->SharedSettings;
  s.Speed(speed);
  s.Drag = 0.0f;
  s.Gravity = 0.0f;
  s.UseReflect = true;
  s.ReflectMultiplier = 1.0f;
  s.ReflectHitDelayForgiveness = 0.0f;
  s.ReflectLayers = 1 << kWallLayer;
  go->SetActive(true);
  motor->Shoot(direction, nullptr);
  return motor;
}

class Fight {
 public:
  // `bots`: every character but the first is a bot, as on the host of an online match, where one player is local.
  Fight(int characters, int projectiles, bool fire, float projectileSpeed = kProjectileSpeed, bool bots = false)
      : run_(test_support::WithGameContent()), fire_(fire), bots_(bots) {
    UseOfflineNetwork();
    content::arena::BuildArenaScene(engine::SceneManager::GetActiveScene());
    engine::Ref<MatchManager> hub = engine::FindObjectOfType<MatchManager>(true);
    DriveSceneHub(*hub, [](TestMatchController&) {});
    hub->SetState(MatchState::PreRoundStart);
    for (int i = 0; i < characters; ++i) AddCharacter(i);
    hub->SetState(MatchState::RoundStarted);
    hub->SetState(MatchState::RoundRunning);
    for (int i = 0; i < projectiles; ++i) {
      engine::Vector3 at;
      engine::Vector3 direction;
      ProjectileStart(i, at, direction);
      bullets_.push_back(BouncingBullet(at, direction, projectileSpeed));
    }
    // Past the first second, when the weapons' shot intervals let them fire.
    for (int i = 0; i < 60; ++i) Step();
    auto counting = std::make_shared<int>(0);
    listener_ = counting;
    ProjectileMotorController::OnProjectileSpawned->Subscribe(counting, [this](engine::Ref<IProjectile> shot) {
      ++events_;
      if (shot->Weapon()) ++shots_;
    });
    ProjectileMotorController::OnProjectileHit->Subscribe(
        counting, [this](engine::Ref<IProjectile>, engine::Ref<IHealth>, engine::RaycastHit) { ++events_; });
  }

  // Input, then one frame of exactly one fixed step.
  // Each fight steps in its own Context, also when another fight was made after it.
  void Step() {
    const engine::Context::Scope scope(run_.context);
    Feed();
    run_.Step();
    ++frame_;
  }
  void Step(AllocationTally& tally) {
    const engine::Context::Scope scope(run_.context);
    Feed();
    tally.Count([this] { run_.Step(); }, events_);
    ++frame_;
  }

  void Report(benchmark::State& state) const {
    int alive = 0;
    for (const auto& b : bullets_) alive += b ? 1 : 0;
    state.counters["live_projectiles"] = alive;
    state.counters["characters"] = static_cast<double>(characters_.size());
    state.counters["character_shots"] = benchmark::Counter(shots_, benchmark::Counter::kAvgIterations);
  }

 private:
  void AddCharacter(int index) {
    const int team = index % 2 == 0 ? 1 : 2;
    const engine::Vector3 facing = team == 1 ? engine::Vector3::forward() : engine::Vector3::back();
    engine::Ref<PlayerController> player =
        SpawnArenaCharacter(team, CharacterStart(index), engine::Quaternion::LookRotation(facing), true);
    // Nobody dies within a run, so every step measures the same fight.
    engine::Ref<HealthControllerFramework> health = player->GetComponent<HealthControllerFramework>();
    health->SetMaxHealth(1e9f);
    health->SetHealth(1e9f, DamageArgs());
    if (bots_ && index > 0) player->PlayerSharedData()->IsBot(true);
    characters_.push_back(player);
    inputs_.push_back(player->GetComponent<InputControllerBase>());
  }

  // Each character circles, looks at the middle, and every 0.6 s aims and fires, out of step with the others.
  void Feed() {
    for (std::size_t k = 0; k < characters_.size(); ++k) {
      InputControllerBase& input = *inputs_[k];
      input.FEED_MoveVector(WalkDirection(static_cast<int>(k), frame_) * 0.5f);
      engine::Vector3 look = engine::Vector3::zero() - characters_[k]->transform().position();
      look.y = 0.0f;
      input.FEED_LookVector(look.normalized());
      const int beat = (frame_ + static_cast<int>(k) * 4) % 30;
      if (beat == 0) input.FEED_Aim();
      if (beat == 5 && fire_) input.FEED_Fire();
    }
  }

  test_support::CurrentContext run_;
  bool fire_;
  bool bots_;
  int frame_ = 0;
  int shots_ = 0;
  std::uint64_t events_ = 0;  // projectiles spawned and hits
  std::shared_ptr<int> listener_;
  std::vector<engine::Ref<PlayerController>> characters_;
  std::vector<engine::Ref<InputControllerBase>> inputs_;
  std::vector<engine::Ref<ProjectileMotorController>> bullets_;
};

void BM_Arena(benchmark::State& state) {
  Fight fight(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
  AllocationTally tally;
  for (auto _ : state) fight.Step(tally);
  fight.Report(state);
  tally.Report(state, true);
}

void BM_ArenaHoldFire(benchmark::State& state) {
  Fight fight(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false);
  AllocationTally tally;
  for (auto _ : state) fight.Step(tally);
  fight.Report(state);
  tally.Report(state, true);
}

void BM_ArenaBots(benchmark::State& state) {
  Fight fight(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true, kProjectileSpeed, true);
  AllocationTally tally;
  for (auto _ : state) fight.Step(tally);
  fight.Report(state);
  tally.Report(state, true);
}

void BM_ArenaQuiet(benchmark::State& state) {
  Fight fight(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false, 1.0f);
  AllocationTally tally;
  for (auto _ : state) fight.Step(tally);
  fight.Report(state);
  tally.Report(state, true);
}

// ---------------------------------------------------------------- the floor

struct Box {
  btVector3 centre;
  btVector3 half;
};

// The arena's solid boxes, as the scene builds them.
std::vector<Box> ArenaBoxes() {
  test_support::CurrentContext run(test_support::WithGameContent());
  UseOfflineNetwork();
  content::arena::BuildArenaScene(engine::SceneManager::GetActiveScene());
  std::vector<Box> boxes;
  for (const engine::Ref<engine::BoxCollider>& box : engine::FindObjectsOfType<engine::BoxCollider>(true)) {
    if (box->isTrigger()) continue;
    const engine::Bounds b = box->bounds();
    boxes.push_back({btVector3(b.center.x, b.center.y, b.center.z), btVector3(b.extents.x, b.extents.y, b.extents.z)});
  }
  return boxes;
}

// Closest hit of a sweep, never the sweeping object itself.
struct SweepResult final : btCollisionWorld::ClosestConvexResultCallback {
  SweepResult(const btVector3& from, const btVector3& to, const btCollisionObject* self)
      : ClosestConvexResultCallback(from, to), self_(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != self_ && ClosestConvexResultCallback::needsCollision(proxy);
  }
  const btCollisionObject* self_;
};

class Floor {
 public:
  Floor(int characters, int projectiles, const std::vector<Box>& boxes)
      : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_), capsule_(kCapsuleRadius,
                                                                                     kCapsuleHeight - 2 * kCapsuleRadius),
        sphere_(kProjectileRadius) {
    for (const Box& b : boxes) {
      shapes_.push_back(std::make_unique<btBoxShape>(b.half));
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(shapes_.back().get());
      object->setWorldTransform(btTransform(btQuaternion::getIdentity(), b.centre));
      world_.addCollisionObject(object.get(), kWalls, btBroadphaseProxy::AllFilter);
      objects_.push_back(std::move(object));
    }
    for (int i = 0; i < characters; ++i) {
      const engine::Vector3 at = CharacterStart(i);
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(&capsule_);
      object->setWorldTransform(Pose({at.x, at.y + kCapsuleHeight * 0.5f, at.z}));
      world_.addCollisionObject(object.get(), kCharacters, btBroadphaseProxy::AllFilter);
      characters_.push_back(object.get());
      objects_.push_back(std::move(object));
    }
    for (int i = 0; i < projectiles; ++i) {
      engine::Vector3 at;
      engine::Vector3 direction;
      ProjectileStart(i, at, direction);
      projectiles_.push_back({{at.x, at.y, at.z}, btVector3(direction.x, direction.y, direction.z) * kProjectileSpeed});
    }
    world_.updateAabbs();
  }

  void Step() {
    const btVector3 down(0, -1, 0);
    for (std::size_t k = 0; k < characters_.size(); ++k) {
      btCollisionObject& me = *characters_[k];
      const engine::Vector3 walk = WalkDirection(static_cast<int>(k), frame_) * 2.0f * test_support::kFixedStep;
      const btVector3 step(walk.x, walk.y, walk.z);
      btVector3 at = me.getWorldTransform().getOrigin();
      // Ground probe, the move, and one slide along what the move met.
      Sweep(me, at, at + down * 0.56f);
      Sweep(me, at, at + step);
      const btVector3 slide(-step.z(), 0, step.x());
      Sweep(me, at, at + slide);
      at += step;
      me.setWorldTransform(Pose(at));
      world_.updateSingleAabb(&me);
    }
    for (Projectile& p : projectiles_) {
      const btVector3 to = p.at + p.velocity * test_support::kFixedStep;
      SweepResult hit(p.at, to, nullptr);
      hit.m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
      hit.m_collisionFilterMask = kWalls;
      world_.convexSweepTest(&sphere_, Pose(p.at), Pose(to), hit);
      if (hit.hasHit()) {
        const btVector3 n = hit.m_hitNormalWorld;
        p.at = p.at.lerp(to, hit.m_closestHitFraction) + n * 0.001f;
        p.velocity -= n * (2.0f * p.velocity.dot(n));
      } else {
        p.at = to;
      }
    }
    ++frame_;
  }

 private:
  static constexpr int kWalls = 1 << 6;
  static constexpr int kCharacters = 1 << 7;
  struct Projectile {
    btVector3 at;
    btVector3 velocity;
  };

  static btTransform Pose(const btVector3& at) { return btTransform(btQuaternion::getIdentity(), at); }

  void Sweep(const btCollisionObject& me, const btVector3& from, const btVector3& to) {
    SweepResult hit(from, to, &me);
    hit.m_collisionFilterGroup = kCharacters;
    hit.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    world_.convexSweepTest(&capsule_, Pose(from), Pose(to), hit);
    benchmark::DoNotOptimize(hit.m_closestHitFraction);
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
  btCapsuleShape capsule_;
  btSphereShape sphere_;
  std::vector<std::unique_ptr<btBoxShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
  std::vector<btCollisionObject*> characters_;
  std::vector<Projectile> projectiles_;
  int frame_ = 0;
};

void BM_Floor(benchmark::State& state) {
  static const std::vector<Box> boxes = ArenaBoxes();
  Floor floor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), boxes);
  for (int i = 0; i < 60; ++i) floor.Step();
  AllocationTally tally;
  for (auto _ : state) tally.Count([&floor] { floor.Step(); });
  state.counters["characters"] = static_cast<double>(state.range(0));
  tally.Report(state);
}

// ---------------------------------------------------------------- paired

// The machine is shared, and how fast it runs can change by half between one run and the next, so figures timed at
// different moments compare badly. Here the arena and its floor at 8 and at 32 characters (200 projectiles) take
// turns in short blocks of steps; each round of four blocks gives one ratio at 8 characters and one ratio of the
// per-character slopes, and the medians over the rounds are reported. A block starts after two untimed steps, so
// that the world it follows leaves fewer cold caches in its figure; the four worlds still share the caches, which
// costs the arena, whose working set is the larger, more than the floor.
class PairedClock {
 public:
  template<class F>
  double BlockMicroseconds(F&& step) {
    for (int i = 0; i < kWarmSteps; ++i) step();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBlockSteps; ++i) step();
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kBlockSteps;
  }

 private:
  static constexpr int kWarmSteps = 2;
  static constexpr int kBlockSteps = 20;
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) * 0.5;
}

void BM_Paired(benchmark::State& state) {
  static const std::vector<Box> boxes = ArenaBoxes();
  constexpr int kProjectiles = 200;
  Floor floor8(8, kProjectiles, boxes);
  Floor floor32(32, kProjectiles, boxes);
  for (int i = 0; i < 60; ++i) {
    floor8.Step();
    floor32.Step();
  }
  // The later fight's Context is current from here until it ends, before the earlier one's.
  Fight arena8(8, kProjectiles, true);
  Fight arena32(32, kProjectiles, true);
  PairedClock clock;
  std::vector<double> a8s, a32s, f8s, f32s, ratios, slopes;
  for (auto _ : state) {
    const double f8 = clock.BlockMicroseconds([&] { floor8.Step(); });
    const double a8 = clock.BlockMicroseconds([&] { arena8.Step(); });
    const double f32 = clock.BlockMicroseconds([&] { floor32.Step(); });
    const double a32 = clock.BlockMicroseconds([&] { arena32.Step(); });
    a8s.push_back(a8);
    a32s.push_back(a32);
    f8s.push_back(f8);
    f32s.push_back(f32);
    ratios.push_back(a8 / f8);
    slopes.push_back(f32 > f8 ? (a32 - a8) / (f32 - f8) : 0.0);
  }
  state.counters["arena8"] = Median(a8s);
  state.counters["arena32"] = Median(a32s);
  state.counters["floor8"] = Median(f8s);
  state.counters["floor32"] = Median(f32s);
  state.counters["ratio8"] = Median(ratios);
  state.counters["slope_ratio"] = Median(slopes);
  state.counters["rounds"] = static_cast<double>(ratios.size());
}

// ---------------------------------------------------------------- spawning

// Rifle bullets fired from the middle of the empty arena, away from every wall, then ended as a hit ends them.
void BM_Spawn(benchmark::State& state) {
  test_support::CurrentContext run(test_support::WithGameContent());
  UseOfflineNetwork();
  content::arena::BuildArenaScene(engine::SceneManager::GetActiveScene());
  const engine::Ref<engine::GameObject> bullet = engine::Templates::Get(ProjectileTemplates::AssaultRifleBullet);
  const int count = static_cast<int>(state.range(0));
  std::vector<engine::Ref<ProjectileMotorController>> fired;
  run.Step(10);
  AllocationTally tally;
  for (auto _ : state) {
    tally.Count([&] {
      fired.clear();
      for (int i = 0; i < count; ++i) {
        const float a = static_cast<float>(i) * 0.3f;
        const engine::Vector3 direction(std::cos(a), 0.0f, std::sin(a));
        engine::Ref<engine::GameObject> copy = engine::Instantiate(bullet, engine::Vector3(0.0f, 1.5f, 0.0f),
                                                                   engine::Quaternion::LookRotation(direction));
        engine::Ref<ProjectileMotorController> motor = copy->GetComponent<ProjectileMotorController>();
        motor->Shoot(direction, nullptr);
        fired.push_back(motor);
      }
      run.Step();
      for (const auto& motor : fired) {
        if (motor) (*motor->Projectile)->DestroyProjectile();
      }
      // The end waits one frame, then the object goes at the end of the next.
      run.Step(2);
    });
  }
  int alive = 0;
  for (const auto& motor : fired) alive += motor ? 1 : 0;
  state.counters["left_alive"] = alive;
  state.counters["projectiles"] = count;
  tally.Report(state);
}

// COMBAT_BENCH_STEPS=n runs every fight for exactly n steps, so that runs under a simulator such as callgrind
// compare the same steps.
void FixedSteps(benchmark::internal::Benchmark* b) {
  if (const char* steps = std::getenv("COMBAT_BENCH_STEPS")) {
    if (const long n = std::strtol(steps, nullptr, 10); n > 0) b->Iterations(n);
  }
}

void Matrix(benchmark::internal::Benchmark* b) {
  for (int characters : {0, 8, 16, 32}) {
    for (int projectiles : {0, 100, 200, 400}) b->Args({characters, projectiles});
  }
  b->ArgNames({"characters", "projectiles"})->Unit(benchmark::kMicrosecond);
  FixedSteps(b);
}

void Pairs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"characters", "projectiles"})->Unit(benchmark::kMicrosecond);
  FixedSteps(b);
}

BENCHMARK(BM_Arena)->Apply(Matrix);
BENCHMARK(BM_Floor)->Apply(Matrix);
BENCHMARK(BM_ArenaHoldFire)->Args({8, 200})->Args({32, 200})->Apply(Pairs);
BENCHMARK(BM_ArenaBots)->Args({8, 200})->Args({32, 200})->Apply(Pairs);
BENCHMARK(BM_ArenaQuiet)->Args({0, 200})->Args({8, 0})->Args({8, 200})->Args({32, 200})->Apply(Pairs);
BENCHMARK(BM_Paired)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Spawn)->Arg(0)->Arg(20)->ArgName("projectiles")->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- the table

// Prints the console report, then each arena cell against its floor.
class SummaryReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // Each run of the turns already reports medians; when repeated, the median of those.
      if (run.run_name.function_name == "BM_Paired") {
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (median || run.run_type != Run::RT_Aggregate) {
          for (const auto& [name, counter] : run.counters) paired_[name] = counter.value;
        }
        continue;
      }
      const std::string key = run.run_name.function_name + "/" + run.run_name.args;
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") medians_[key] = run.GetAdjustedRealTime();
      } else {
        Sample& s = samples_[key];
        s.sum += run.GetAdjustedRealTime();
        ++s.count;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::FILE* out = stdout;
    std::fprintf(out, "\nOne fixed step, microseconds (medians when repeated); ratio = arena / floor\n");
    std::fprintf(out, "%-11s %-12s %10s %10s %7s\n", "characters", "projectiles", "arena", "floor", "ratio");
    for (int characters : {0, 8, 16, 32}) {
      for (int projectiles : {0, 100, 200, 400}) {
        const double arena = Time("BM_Arena", characters, projectiles);
        const double floor = Time("BM_Floor", characters, projectiles);
        if (arena < 0 || floor < 0) continue;
        // The empty floor does nothing at all: no ratio there.
        if (floor < 1.0) {
          std::fprintf(out, "%-11d %-12d %10.1f %10.1f %7s\n", characters, projectiles, arena, floor, "-");
        } else {
          std::fprintf(out, "%-11d %-12d %10.1f %10.1f %7.2f\n", characters, projectiles, arena, floor, arena / floor);
        }
      }
    }
    const double a8 = Time("BM_Arena", 8, 200);
    const double a32 = Time("BM_Arena", 32, 200);
    const double f8 = Time("BM_Floor", 8, 200);
    const double f32 = Time("BM_Floor", 32, 200);
    if (a8 >= 0 && a32 >= 0 && f8 >= 0 && f32 >= 0) {
      const double arenaSlope = (a32 - a8) / 24.0;
      const double floorSlope = (f32 - f8) / 24.0;
      std::fprintf(out, "per character, 8 to 32 at 200 projectiles: arena %.2f, floor %.2f, ratio %.2f\n", arenaSlope,
                   floorSlope, floorSlope > 0 ? arenaSlope / floorSlope : 0.0);
    }
    const double b8 = Time("BM_ArenaBots", 8, 200);
    const double b32 = Time("BM_ArenaBots", 32, 200);
    if (b8 >= 0 && b32 >= 0 && f8 > 0 && f32 > f8) {
      std::fprintf(out, "one local player, the rest bots: 8/200 %.1f, ratio %.2f; per character %.2f, ratio %.2f\n", b8,
                   b8 / f8, (b32 - b8) / 24.0, (b32 - b8) / (f32 - f8));
    }
    if (const auto p = paired_.find("ratio8"); p != paired_.end()) {
      std::fprintf(out,
                   "taking turns (medians of %.0f rounds): 8/200 arena %.1f, floor %.1f, ratio %.2f; per character, "
                   "8 to 32: arena %.2f, floor %.2f, ratio %.2f\n",
                   paired_["rounds"], paired_["arena8"], paired_["floor8"], p->second,
                   (paired_["arena32"] - paired_["arena8"]) / 24.0, (paired_["floor32"] - paired_["floor8"]) / 24.0,
                   paired_["slope_ratio"]);
    }
    const double s0 = Lookup("BM_Spawn/projectiles:0");
    const double s20 = Lookup("BM_Spawn/projectiles:20");
    if (s0 >= 0 && s20 >= 0) std::fprintf(out, "one projectile's life (spawn to gone): %.2f\n", (s20 - s0) / 20.0);
  }

 private:
  struct Sample {
    double sum = 0;
    int count = 0;
  };

  double Lookup(const std::string& key) const {
    if (auto m = medians_.find(key); m != medians_.end()) return m->second;
    if (auto s = samples_.find(key); s != samples_.end() && s->second.count > 0) return s->second.sum / s->second.count;
    return -1.0;
  }
  double Time(const char* family, int characters, int projectiles) const {
    return Lookup(std::string(family) + "/characters:" + std::to_string(characters) +
                  "/projectiles:" + std::to_string(projectiles));
  }

  std::map<std::string, double> medians_;
  std::map<std::string, double> paired_;
  std::map<std::string, Sample> samples_;
};

}  // namespace

int main(int argc, char** argv) {
  btAlignedAllocSetCustom(BulletAllocate, BulletFree);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
