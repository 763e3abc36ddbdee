/*
 * Exercises the assault rifle bullet in a small arena, then the processor chain on its own. A
 * typical bullet test lays out boxes, builds a bullet, launches it with Fire and steps frames,
 * then reads the motor's velocity, the bullet's position and the journal. The journal counts
 * through the motor's static events, so Watch has to run before Fire. A destroyed bullet turns its
 * Ref false. The chain tests need no scene: they build a chain with a null motor and call its
 * methods directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/projectiles/ProjectileProcessors.h"
#include "engine/core/Destroy.h"
#include "engine/render/TrailRenderer.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/combat/projectiles/ProjectileTestKit.h"

namespace projectile_test {
namespace {

class BulletTest : public ArenaTest {
 protected:
  // Walls and players both stop the bullet, but MakeProjectile lets it reflect off kWall alone.
  // The settings go in through the callback because the bullet is already awake when
  // MakeProjectile returns, too late for the chain to read MaxReflects.
  engine::Ref<Projectile_AssaultRifleBullet> MakeBullet(int maxReflects, bool useReflect, engine::Vector3 at = {}) {
    return MakeProjectile<Projectile_AssaultRifleBullet>(
        at, 0.1f, (1 << kWall) | (1 << kPlayer), [&](Projectile_AssaultRifleBullet& b) {
          b.MaxReflects = maxReflects;
          b.SharedSettings.UseReflect = useReflect;
          b.SharedSettings.Speed(50.0f);
          b.SharedSettings.Damage = 10.0f;
        });
  }
};

TEST_F(BulletTest, BouncesOffAWallThenHitsTheTargetsHealthOnce) {
  ProjectileJournal journal;
  journal.Watch();
  match_test::Character shooter = MakeTarget("Shooter", 1, engine::Vector3(0.0f, 0.0f, -20.0f));
  match_test::Character victim = MakeTarget("Victim", 2, engine::Vector3(-3.0f, 0.0f, 0.0f));
  victim.health->SetMaxHealth(100.0f);
  victim.health->SetHealth(100.0f, DamageArgs());
  // The near face is at x = 6 - 1 = 5. The bullet turns back there, passes its start and meets the
  // victim's 1 m box at x = -3 + 0.5 = -2.5. The shooter at z = -20 is clear of that line.
  MakeBox("Wall", kWall, engine::Vector3(6.0f, 0.0f, 0.0f), engine::Vector3(2.0f, 4.0f, 4.0f));

  engine::Ref<Projectile_AssaultRifleBullet> bullet = MakeBullet(1, true);
  Fire(*bullet, engine::Vector3(1.0f, 0.0f, 0.0f), &shooter);
  EXPECT_EQ(journal.spawned, 1);
  EXPECT_FLOAT_EQ(bullet->_motor->Velocity().x, 50.0f);

  engine::testing::LogCapture log;
  // The way out at 50 m/s takes about 0.1 s and the 7.3 m back at 40 m/s about 0.18 s, so 0.5 s
  // leaves room for both hits and the destruction.
  Run(0.5f);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  ASSERT_EQ(journal.hits.size(), 2u);
  EXPECT_TRUE(journal.hits[0].IsNull());  // the wall has no health
  EXPECT_NEAR(journal.hitPoints[0].x, 5.0f, 1e-3f);
  EXPECT_TRUE(journal.hits[1] == engine::Ref<IHealth>(victim.health));
  EXPECT_FLOAT_EQ(victim.health->GetHealth(), 90.0f);
  // Gone a frame after the hit that ended it, with one end notice.
  EXPECT_FALSE(bullet);
  EXPECT_EQ(journal.destroyed, 1);
}

TEST_F(BulletTest, BounceKeepsTheMultipliedSpeedMirroredAboutTheNormal) {
  // The wall is 40 m deep because the shot runs diagonally and meets the face at about z = 4.9; a
  // 4 m deep wall would end at z = 2.
  MakeBox("Wall", kWall, engine::Vector3(6.0f, 0.0f, 0.0f), engine::Vector3(2.0f, 4.0f, 40.0f));
  engine::Ref<Projectile_AssaultRifleBullet> bullet = MakeBullet(2, true);
  Fire(*bullet, engine::Vector3(1.0f, 0.0f, 1.0f).normalized(), nullptr);
  Run(0.2f);
  ASSERT_TRUE(bullet);
  const engine::Vector3 v = bullet->_motor->Velocity();
  // Launched at 50, it keeps 40 after one bounce, a factor of 0.8. The wall's normal lies along x,
  // so that component changes sign while z keeps its own.
  EXPECT_NEAR(v.magnitude(), 40.0f, 1e-3f);
  EXPECT_LT(v.x, 0.0f);
  EXPECT_GT(v.z, 0.0f);
}

// Any of these stops the bullet one radius off the surface and ends it.
struct NoBounceCase {
  const char* name;
  int maxReflects;
  bool useReflect;
  int surfaceLayer;
};

class BulletNoBounce : public BulletTest, public ::testing::WithParamInterface<NoBounceCase> {};

TEST_P(BulletNoBounce, FirstHitRestsOneRadiusOffAndEnds) {
  const NoBounceCase& c = GetParam();
  ProjectileJournal journal;
  journal.Watch();
  MakeBox("Surface", c.surfaceLayer, engine::Vector3(6.0f, 0.0f, 0.0f), engine::Vector3(2.0f, 4.0f, 4.0f));
  engine::Ref<Projectile_AssaultRifleBullet> bullet = MakeBullet(c.maxReflects, c.useReflect);
  Fire(*bullet, engine::Vector3(1.0f, 0.0f, 0.0f), nullptr);
  // Stops on the frame of the first hit, while the bullet still exists and its resting place can
  // be read. The 30 frames are just a cap: 4.9 m at 1 m a frame takes about 5.
  for (int i = 0; i < 30 && journal.hits.empty(); ++i) ctx.Frame(kStep);
  ASSERT_EQ(journal.hits.size(), 1u);
  ASSERT_TRUE(bullet);
  EXPECT_NEAR(bullet->transform().position().x, 4.9f, 1e-3f);
  EXPECT_EQ(bullet->_motor->Velocity(), engine::Vector3::zero());
  EXPECT_TRUE(bullet->_motor->IsLastFrame());
  ctx.Frame(kStep);
  ctx.Frame(kStep);
  EXPECT_FALSE(bullet);
  EXPECT_EQ(journal.destroyed, 1);
  EXPECT_EQ(journal.hits.size(), 1u);
}

// A spent budget, the reflect switch off and a surface outside ReflectLayers are tried one at a
// time, with the other two conditions allowing a bounce. kPlayer is among the hit layers, so the
// third case still gives a hit.
INSTANTIATE_TEST_SUITE_P(Cases, BulletNoBounce,
                         ::testing::Values(NoBounceCase{"NoBouncesLeft", 0, true, kWall},
                                           NoBounceCase{"ReflectOff", 3, false, kWall},
                                           NoBounceCase{"NotAReflectLayer", 3, true, kPlayer}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BulletTest, ABulletRestingAgainstAThinWallHitsItWhenFiredIntoIt) {
  // One radius off a 0.4 m wall, as a bounce leaves it: a step at 50 m/s is longer than the wall is thick.
  ProjectileJournal journal;
  journal.Watch();
  // Spans x = 5.0 to 5.4. A 1 m step from 4.9 would end at 5.9, behind the wall, so looking for an
  // overlap at the end of the step would miss it.
  MakeBox("Thin", kWall, engine::Vector3(5.2f, 0.0f, 0.0f), engine::Vector3(0.4f, 4.0f, 4.0f));
  engine::Ref<Projectile_AssaultRifleBullet> into = MakeBullet(0, true, engine::Vector3(4.9f, 0.0f, 0.0f));
  Fire(*into, engine::Vector3(1.0f, 0.0f, 0.0f), nullptr);
  engine::Ref<Projectile_AssaultRifleBullet> away = MakeBullet(0, true, engine::Vector3(4.9f, 0.0f, 2.0f));
  Fire(*away, engine::Vector3(-1.0f, 0.0f, 0.0f), nullptr);
  ctx.Frame(kStep);
  ASSERT_EQ(journal.hits.size(), 1u);
  EXPECT_NEAR(journal.hitPoints[0].x, 5.0f, 1e-4f);
  ASSERT_TRUE(into);
  EXPECT_NEAR(into->transform().position().x, 4.9f, 1e-4f);
  EXPECT_TRUE(into->_motor->IsLastFrame());
  // The one leaving the wall is not held by it.
  ASSERT_TRUE(away);
  EXPECT_NEAR(away->transform().position().x, 3.9f, 1e-4f);
}

TEST_F(BulletTest, ReflectionBudgetRunsOutAfterMaxReflects) {
  // A corridor of two walls: two bounces, then the third hit ends it.
  ProjectileJournal journal;
  journal.Watch();
  MakeBox("Right", kWall, engine::Vector3(6.0f, 0.0f, 0.0f), engine::Vector3(2.0f, 4.0f, 4.0f));
  MakeBox("Left", kWall, engine::Vector3(-6.0f, 0.0f, 0.0f), engine::Vector3(2.0f, 4.0f, 4.0f));
  engine::Ref<Projectile_AssaultRifleBullet> bullet = MakeBullet(2, true);
  Fire(*bullet, engine::Vector3(1.0f, 0.0f, 0.0f), nullptr);
  Run(2.0f);
  // A bounce reports a hit too, so a budget of 2 gives 2 + 1 = 3 hits but a single destruction.
  EXPECT_EQ(journal.hits.size(), 3u);
  EXPECT_FALSE(bullet);
  EXPECT_EQ(journal.destroyed, 1);
}

TEST_F(BulletTest, FloorBouncesUseUpTheBudgetLikeAnyOther) {
  // Dropped onto a reflecting floor under gravity: two bounces, then the third landing ends it on the floor.
  ProjectileJournal journal;
  journal.Watch();
  // The top is at y = -1.5 + 0.5 = -1, so the centre of the 0.1 m sphere touches down at -0.9.
  MakeBox("Floor", kGround, engine::Vector3(0.0f, -1.5f, 0.0f), engine::Vector3(20.0f, 1.0f, 20.0f));
  engine::Ref<Projectile_AssaultRifleBullet> bullet = MakeProjectile<Projectile_AssaultRifleBullet>(
      engine::Vector3(0.0f, 0.0f, 0.0f), 0.1f, 1 << kGround, [&](Projectile_AssaultRifleBullet& b) {
        b.MaxReflects = 2;
        b.SharedSettings.UseReflect = true;
        b.SharedSettings.ReflectLayers = 1 << kGround;
        b.SharedSettings.ReflectMultiplier = 0.9f;
        b.SharedSettings.Speed(5.0f);
        b.SharedSettings.Gravity = -30.0f;
      });
  Fire(*bullet, engine::Vector3(0.0f, -1.0f, 0.0f), nullptr);
  int bounces = 0;
  for (int i = 0; i < 200 && bullet; ++i) {
    const float before = bullet->_motor->Velocity().y;
    ctx.Frame(kStep);
    // A bounce shows as vertical speed going from negative to positive within one frame. The
    // bullet is tested again first because that frame may have destroyed it.
    if (bullet && before < 0.0f && bullet->_motor->Velocity().y > 0.0f) ++bounces;
  }
  EXPECT_EQ(bounces, 2);
  EXPECT_FALSE(bullet);
  EXPECT_EQ(journal.hits.size(), 3u) << "leaving the floor after a bounce meets nothing";
  ASSERT_EQ(journal.hitPoints.size(), 3u);
  EXPECT_NEAR(journal.hitPoints[2].y, -1.0f, 1e-4f);
}

TEST_F(BulletTest, GravityAndDragShapeOneStep) {
  engine::Ref<Projectile_AssaultRifleBullet> bullet =
      MakeProjectile<Projectile_AssaultRifleBullet>({}, 0.1f, 1 << kWall, [](Projectile_AssaultRifleBullet& b) {
        b.SharedSettings.Speed(10.0f);
        b.SharedSettings.Drag = 0.1f;
        b.SharedSettings.Gravity = -30.0f;
      });
  Fire(*bullet, engine::Vector3(0.0f, 0.0f, 1.0f), nullptr);
  bullet->_motor->Tick(kStep);
  const engine::Vector3 v = bullet->_motor->Velocity();
  // Drag divides the speed by 1 + 0.1 * 0.02 = 1.002, giving about 9.98. The fall speed is the
  // plain -30 * 0.02 = -0.6, not divided, so gravity comes in after drag.
  EXPECT_NEAR(v.z, 10.0f / 1.002f, 1e-4f);
  EXPECT_NEAR(v.y, -0.6f, 1e-5f);
  // Semi-implicit: the position moves by the updated velocity.
  EXPECT_NEAR(bullet->transform().position().z, v.z * kStep, 1e-5f);
  EXPECT_NEAR(bullet->transform().position().y, -0.6f * kStep, 1e-6f);

  // A long catch-up step moves the whole way at once.
  const engine::Vector3 before = bullet->transform().position();
  bullet->_motor->Tick(0.3f);
  EXPECT_NEAR((bullet->transform().position() - before).z, bullet->_motor->Velocity().z * 0.3f, 1e-4f);
}

TEST_F(BulletTest, EndingDetachesTheTrailWhichGoesOnceFaded) {
  engine::Ref<Projectile_AssaultRifleBullet> bullet = MakeProjectile<Projectile_AssaultRifleBullet>(
      {}, 0.1f, 1 << kWall, [](Projectile_AssaultRifleBullet& b) {
        engine::Ref<engine::GameObject> trail = engine::GameObject::Create("Trail");
        trail->transform().SetParent(b.transform(), false);
        trail->AddComponent<engine::TrailRenderer>()->SetTime(0.5f);
        b.OnValidate();
      });
  engine::Ref<engine::TrailRenderer> trail = bullet->Trail;
  ASSERT_TRUE(trail);
  bullet->DestroyProjectile();
  // The trail loses its parent at once, so the bullet's destruction does not take it along. At 0.1
  // s the bullet is gone and the trail remains; at 0.6 s its 0.5 s have passed and it is gone too.
  EXPECT_TRUE(trail->transform().parent().IsNull());
  Run(0.1f);
  EXPECT_FALSE(bullet);
  EXPECT_TRUE(trail);
  Run(0.5f);
  EXPECT_FALSE(trail);
}

TEST_F(BulletTest, DamageAlwaysReadsTheSettings) {
  engine::Ref<Projectile_AssaultRifleBullet> bullet = MakeBullet(0, false);
  // Both setters are given 99, yet the motor's getter still returns the 10 from SharedSettings. To
  // change the damage, change the settings.
  bullet->Damage(99.0f);
  bullet->_motor->Damage(99.0f);
  EXPECT_FLOAT_EQ(bullet->_motor->Damage(), 10.0f);
}

TEST(ProjectileChainTest, RemoveProcessorTakesOnlyThatExactType) {
  // Differs from its base in type alone, so an exact type comparison tells the two apart where a
  // dynamic_cast to the base would accept both.
  struct SubDrag : ProjectileProcessor_Drag {
    using ProjectileProcessor_Drag::ProjectileProcessor_Drag;
  };
  ProjectileProcessorChain chain(nullptr);
  chain.AddProcessor(std::make_shared<ProjectileProcessor_Drag>(nullptr))
      .AddProcessor(std::make_shared<SubDrag>(nullptr))
      .AddProcessor(std::make_shared<ProjectileProcessor_Drag>(nullptr))
      .AddProcessor(std::make_shared<ProjectileProcessor_Gravity>(nullptr));
  // From Drag, SubDrag, Drag, Gravity both plain Drag entries go and the rest keep their order:
  // SubDrag at 0, Gravity at 1.
  chain.RemoveProcessor<ProjectileProcessor_Drag>();
  ASSERT_EQ(chain.Modules.size(), 2u);
  EXPECT_NE(dynamic_cast<SubDrag*>(chain.Modules[0].get()), nullptr);
  EXPECT_TRUE(chain.Modules[1]->IsEnabled());
  chain.DisableAllProcessors();
  EXPECT_FALSE(chain.Modules[0]->IsEnabled());
  EXPECT_THROW(chain.Modules[0]->Motor(), std::logic_error);
}

// The chain passes a processor over for calls its type does nothing on; a subclass may act on more.
TEST(ProjectileChainTest, ASubclassOfAStandardProcessorHearsTheCallsItActsOn) {
  struct CountingDrag : ProjectileProcessor_Drag {
    using ProjectileProcessor_Drag::ProjectileProcessor_Drag;
    void PreUpdate(float /*fixedDeltaTime*/) override { ++preUpdates; }
    void PostUpdate(float /*fixedDeltaTime*/) override { ++postUpdates; }
    int preUpdates = 0;
    int postUpdates = 0;
  };
  ProjectileProcessorChain chain(nullptr);
  auto counting = std::make_shared<CountingDrag>(nullptr);
  chain.AddProcessor(std::make_shared<ProjectileProcessor_Velocity>(nullptr)).AddProcessor(counting);
  chain.PreUpdate(0.02f);
  chain.PostUpdate(0.02f);
  chain.PostUpdate(0.02f);
  EXPECT_EQ(counting->preUpdates, 1);
  EXPECT_EQ(counting->postUpdates, 2);
}

// Takes itself out of its chain in its own call, then goes on in it.
struct LeavesItsChain : ProjectileProcessorModule {
  LeavesItsChain(ProjectileProcessorChain& c, std::vector<std::string>& log)
      : ProjectileProcessorModule(nullptr), chain(c), calls(log) {}
  void PreUpdate(float /*fixedDeltaTime*/) override {
    // Drops the list's shared_ptr to this module, and the test keeps no other. The push after it
    // goes through a member, so the walk must hold its own pointer until the call returns.
    chain.RemoveProcessor<LeavesItsChain>();
    calls.push_back("left");
  }
  ProjectileProcessorChain& chain;
  std::vector<std::string>& calls;
};

struct Stays : ProjectileProcessorModule {
  explicit Stays(std::vector<std::string>& log) : ProjectileProcessorModule(nullptr), calls(log) {}
  void PreUpdate(float /*fixedDeltaTime*/) override { calls.push_back("stays"); }
  std::vector<std::string>& calls;
};

TEST(ProjectileChainTest, AProcessorRemovedInItsOwnCallFinishesIt) {
  // Declared before the chain so that it is destroyed after it, as both modules keep a reference
  // to it.
  std::vector<std::string> calls;
  ProjectileProcessorChain chain(nullptr);
  chain.AddProcessor(std::make_shared<LeavesItsChain>(chain, calls)).AddProcessor(std::make_shared<Stays>(calls));
  chain.PreUpdate(0.02f);
  chain.PreUpdate(0.02f);
  // The walk's count was taken at its start: the list shortened under it and the one after was passed over.
  EXPECT_EQ(calls, (std::vector<std::string>{"left", "stays"}));
  EXPECT_EQ(chain.Modules.size(), 1u);
}

}  // namespace
}  // namespace projectile_test
