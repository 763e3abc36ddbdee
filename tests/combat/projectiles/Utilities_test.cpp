/*
 * Tests thrown utilities from launch to effect: grenades that explode on a fuse, landmines that
 * arm on the floor and wait for an enemy, and turrets placed where a spawner lands. UtilityTest
 * supplies a floor with its top at y = -1 and a thrower on side 1; characters on side 2 are the
 * enemies. Run calls are timed to end just before or just after a deadline, so changing one shifts
 * the checks that follow it. Outcomes are read from health, state and position, and from Refs that
 * turn false once their object is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "combat/projectiles/ProjectileProcessors.h"
#include "combat/projectiles/Projectile_Grenade.h"
#include "combat/projectiles/Projectile_Landmine.h"
#include "combat/weapons/Projectile_TurretSpawner.h"
#include "combat/weapons/TurretWeaponController.h"
#include "engine/core/Destroy.h"
#include "engine/core/FindObjects.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "services/realtime/RealtimeClient.h"
#include "tests/combat/projectiles/ProjectileTestKit.h"

namespace projectile_test {
namespace {

// A sensor or blast sphere: a trigger on a child on the trigger layer, so that it blocks no ray.
engine::Ref<engine::SphereCollider> AddSensor(engine::GameObject& parent, float radius) {
  engine::Ref<engine::GameObject> child = engine::GameObject::Create("Sensor");
  child->SetLayer(kTrigger);
  child->transform().SetParent(parent.transform(), false);
  engine::Ref<engine::SphereCollider> sphere = child->AddComponent<engine::SphereCollider>();
  sphere->SetRadius(radius);
  sphere->SetIsTrigger(true);
  return sphere;
}

match_test::Character Tough(const std::string& name, int side, engine::Vector3 at) {
  match_test::Character c = MakeTarget(name, side, at);
  c.health->SetMaxHealth(100.0f);
  c.health->SetHealth(100.0f, DamageArgs());
  return c;
}

class UtilityTest : public ArenaTest {
 protected:
  UtilityTest() {
    // Covers x and z from -30 to 30; the test that needs no ground below goes beyond that.
    MakeBox("Ground", kGround, engine::Vector3(0.0f, -1.5f, 0.0f), engine::Vector3(60.0f, 1.0f, 60.0f));
  }
  // Built after the ArenaTest constructor has run, so the layers are named and the round is
  // running by then. At z = -25 it stands outside the blasts and sensors of these tests.
  match_test::Character thrower = Tough("Thrower", 1, engine::Vector3(0.0f, 0.0f, -25.0f));
};

TEST_F(UtilityTest, GrenadeExplodesAfterItsDelayAndSparesTeammatesAndThoseBehindWalls) {
  // The grenade sits at the origin with a reach of 5 m. Front and BehindFront stand in one line,
  // Mate is on the thrower's side, Covered has a wall from z = 1.3 to 1.7 before it, and Far's
  // nearest face is at z = -8.5, out of reach.
  match_test::Character front = Tough("Front", 2, engine::Vector3(2.0f, 0.0f, 0.0f));
  match_test::Character behindFront = Tough("BehindFront", 2, engine::Vector3(4.0f, 0.0f, 0.0f));
  match_test::Character mate = Tough("Mate", 1, engine::Vector3(-2.0f, 0.0f, 0.0f));
  match_test::Character covered = Tough("Covered", 2, engine::Vector3(0.0f, 0.0f, 3.0f));
  match_test::Character far = Tough("Far", 2, engine::Vector3(0.0f, 0.0f, -9.0f));
  MakeBox("Cover", kWall, engine::Vector3(0.0f, 0.0f, 1.5f), engine::Vector3(2.0f, 4.0f, 0.4f));

  engine::Ref<Projectile_Grenade> grenade = MakeProjectile<Projectile_Grenade>(
      {}, 0.2f, (1 << kWall) | (1 << kGround), [](Projectile_Grenade& g) {
        // With no speed here and no gravity from MakeProjectile, the grenade stays at the origin
        // until it goes off.
        g.SharedSettings.Speed(0.0f);
        g.SharedSettings.Damage = 30.0f;
        g.HitLayers = (1 << kWall) | (1 << kPlayer);
        g.RadiusSphere = AddSensor(g.gameObject(), 5.0f);
      });
  // The setup leaves this at its default, and the runs below depend on it: 4.9 s is before the
  // fuse ends, 4.9 + 0.2 = 5.1 s after.
  EXPECT_FLOAT_EQ(grenade->detonateDelay, 5.0f);
  Fire(*grenade, engine::Vector3(1.0f, 0.0f, 0.0f), &thrower);

  Run(4.9f);
  EXPECT_FLOAT_EQ(front.health->GetHealth(), 100.0f);
  Run(0.2f);
  EXPECT_FLOAT_EQ(front.health->GetHealth(), 70.0f);
  EXPECT_FLOAT_EQ(behindFront.health->GetHealth(), 70.0f);  // another player does not shield
  EXPECT_FLOAT_EQ(mate.health->GetHealth(), 100.0f);
  EXPECT_FLOAT_EQ(covered.health->GetHealth(), 100.0f);
  EXPECT_FLOAT_EQ(far.health->GetHealth(), 100.0f);
  Run(0.1f);
  EXPECT_FALSE(grenade);
}

TEST_F(UtilityTest, SlowGrenadeOnTheGroundSwitchesToRigidBodyAfterHalfASecond) {
  engine::Ref<Projectile_Grenade> grenade = MakeProjectile<Projectile_Grenade>(
      engine::Vector3(0.0f, -0.85f, 0.0f), 0.2f, (1 << kWall) | (1 << kGround), [](Projectile_Grenade& g) {
        // It lies still with its bottom at -0.85 - 0.2 = -1.05, slightly inside the floor, so it
        // is both slow and grounded from the start.
        g.SharedSettings.Speed(0.0f);
        g.SharedSettings.UseReflect = true;
        g.SharedSettings.ReflectLayers = (1 << kWall) | (1 << kGround);
        g.MaxReflects = 1000;
        g.HitLayers = 1 << kPlayer;
        g.RadiusSphere = AddSensor(g.gameObject(), 3.0f);
        // MakeProjectile made the body kinematic. This undoes that but freezes all axes, so
        // physics does not move the body until the constraints are loosened.
        engine::Ref<engine::Rigidbody> body = g.GetComponent<engine::Rigidbody>();
        body->SetIsKinematic(false);
        body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
      });
  Fire(*grenade, engine::Vector3(1.0f, 0.0f, 0.0f), &thrower);
  // Relies on this processor being the last in the grenade's chain. If another comes to stand
  // there the cast gives null and the assert stops the test.
  auto* lowVelocity = dynamic_cast<ProjectileProcessor_EnableEnginePhysicsAtLowVelocity*>(
      (*grenade->Processors)->Modules.back().get());
  ASSERT_NE(lowVelocity, nullptr);

  Run(0.4f);
  EXPECT_FALSE(lowVelocity->m_EnginePhysicsEnabled);
  EXPECT_TRUE(grenade->_motor->CollisionSphere()->isTrigger() == false);
  Run(0.2f);
  EXPECT_TRUE(lowVelocity->m_EnginePhysicsEnabled);
  engine::Ref<engine::Rigidbody> body = grenade->_motor->Rigidbody();
  EXPECT_TRUE(body->useGravity());
  EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::FreezeRotation);
  EXPECT_FALSE(grenade->_motor->CollisionSphere()->isTrigger());
}

// A grenade that lands, bounces and rolls along the floor touches it at nearly every step, and each handled contact
// (one per forgiveness window) uses up a bounce: only a budget for the whole fuse lets it go off.
struct RollingCase {
  const char* name;
  int maxReflects;
  bool goesOff;
};

class RollingGrenade : public UtilityTest, public ::testing::WithParamInterface<RollingCase> {};

TEST_P(RollingGrenade, GoesOffOnItsFuseOnlyWithBouncesToLast) {
  const RollingCase& c = GetParam();
  // Stands beside the path: its box covers z = 1.5 to 2.5 while the grenade travels along z = 0.
  // Its health therefore tells whether the blast came.
  match_test::Character target = Tough("Target", 2, engine::Vector3(3.5f, 0.0f, 2.0f));
  engine::Ref<Projectile_Grenade> grenade = MakeProjectile<Projectile_Grenade>(
      engine::Vector3(0.0f, -0.4f, 0.0f), 0.15f, (1 << kWall) | (1 << kGround), [&](Projectile_Grenade& g) {
        g.SharedSettings.Speed(8.0f);
        g.SharedSettings.Drag = 0.1f;
        g.SharedSettings.Gravity = -30.0f;
        g.SharedSettings.Damage = 30.0f;
        g.SharedSettings.UseReflect = true;
        g.SharedSettings.ReflectMultiplier = 0.5f;
        // With one contact handled per 0.1 s, a 5 s fuse can cost about 50 bounces. A budget of
        // 100 outlasts that and one of 3 runs out early.
        g.SharedSettings.ReflectHitDelayForgiveness = 0.1f;
        g.SharedSettings.ReflectLayers = (1 << kWall) | (1 << kGround);
        g.MaxReflects = c.maxReflects;
        g.HitLayers = (1 << kWall) | (1 << kPlayer);
        g.RadiusSphere = AddSensor(g.gameObject(), 4.0f);
        engine::Ref<engine::Rigidbody> body = g.GetComponent<engine::Rigidbody>();
        body->SetIsKinematic(false);
        body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
      });
  Fire(*grenade, engine::Vector3(1.0f, -0.3f, 0.0f).normalized(), &thrower);
  // Index 5 is where the reflection step sits in the grenade's chain, so reordering the chain
  // breaks this lookup. The pointer leads into a processor the grenade's chain owns and may be
  // read only while the grenade lives, which is why its use below follows the assert on the
  // grenade.
  auto* reflection = dynamic_cast<ProjectileProcessor_WallReflection*>((*grenade->Processors)->Modules[5].get());
  ASSERT_NE(reflection, nullptr);
  Run(4.9f);
  EXPECT_FLOAT_EQ(target.health->GetHealth(), 100.0f);
  if (!c.goesOff) {
    EXPECT_FALSE(grenade) << "its last bounce ended it on the floor";
    // Carries the clock past the fuse, to 5.1 s, to show that a grenade ended by its bounces gives
    // no late explosion.
    Run(0.2f);
    EXPECT_FLOAT_EQ(target.health->GetHealth(), 100.0f);
    return;
  }
  ASSERT_TRUE(grenade);
  // Resting height is -1 + 0.15 = -0.85, so a centre below -0.8 means the grenade is down on the
  // floor.
  EXPECT_LT(grenade->transform().position().y, -0.8f);
  EXPECT_LT(reflection->_maxReflects, c.maxReflects - 30) << "floor contacts use up bounces";
  Run(0.2f);
  EXPECT_FLOAT_EQ(target.health->GetHealth(), 70.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RollingGrenade,
                         ::testing::Values(RollingCase{"AFewBounces", 3, false},
                                           RollingCase{"BouncesForTheWholeFuse", 100, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class LandmineTest : public UtilityTest {
 protected:
  engine::Ref<Projectile_Landmine> MakeMine(engine::Vector3 at) {
    engine::Ref<Projectile_Landmine> mine = MakeProjectile<Projectile_Landmine>(
        at, 0.2f, (1 << kWall) | (1 << kGround), [](Projectile_Landmine& m) {
          m.SharedSettings.Speed(4.0f);
          m.SharedSettings.Gravity = -30.0f;
          m.SharedSettings.Damage = 40.0f;
          m.HitLayers = (1 << kWall) | (1 << kPlayer);
          m.LandmineRadiusSphere = AddSensor(m.gameObject(), 2.0f);
          m.LandmineRadiusSphere->gameObject().AddComponent<LandmineTrigger>()->Mine = engine::Ref<Projectile_Landmine>(&m);
        });
    // Subscribed once the mine is awake, so the list holds the states entered from here on. Mines
    // made in the same test share it.
    mine->OnStateChanged.Subscribe([this](LandmineState, LandmineState to) { states.push_back(to); });
    return mine;
  }
  std::vector<LandmineState> states;
};

TEST_F(LandmineTest, AWallDoesNotArmItTheFloorDoesAndItRestsHalfARadiusUp) {
  // The face is at x = 1. At 4 m/s the 0.2 m sphere touches it after 0.8 m, in 0.2 s, while
  // gravity can take the mine down some 1.4 m from height 3. At 0.3 s it has met the wall but not
  // the floor.
  MakeBox("Wall", kWall, engine::Vector3(1.5f, 2.0f, 0.0f), engine::Vector3(1.0f, 8.0f, 4.0f));
  engine::Ref<Projectile_Landmine> mine = MakeMine(engine::Vector3(0.0f, 3.0f, 0.0f));
  Fire(*mine, engine::Vector3(1.0f, 0.0f, 0.0f), &thrower);
  Run(0.3f);
  EXPECT_EQ(mine->CurrentState(), LandmineState::Unarmed);
  EXPECT_TRUE(states.empty());

  engine::Ref<Projectile_Landmine> dropped = MakeMine(engine::Vector3(-3.0f, 0.0f, 0.0f));
  Fire(*dropped, engine::Vector3(0.0f, -1.0f, 0.0f), &thrower);
  Run(0.3f);
  EXPECT_EQ(dropped->CurrentState(), LandmineState::Armed);
  // The floor's top at -1 plus half of the 0.2 radius, so the lower half of that radius is sunk
  // into the floor.
  EXPECT_NEAR(dropped->transform().position().y, -1.0f + 0.1f, 1e-3f);
  Run(0.3f);
  EXPECT_NEAR(dropped->transform().position().y, -1.0f + 0.1f, 1e-3f);  // the disabled chain keeps it still
}

TEST_F(LandmineTest, AnEnemyStepsInAndOneCountdownDamagesEveryoneInReachOnce) {
  ProjectileJournal journal;
  journal.Watch();
  match_test::Character mate = Tough("Mate", 1, engine::Vector3(-1.0f, 0.0f, 1.0f));
  engine::Ref<Projectile_Landmine> mine = MakeMine(engine::Vector3(0.0f, -0.5f, 0.0f));
  Fire(*mine, engine::Vector3(0.0f, -1.0f, 0.0f), &thrower);
  Run(0.5f);
  ASSERT_EQ(mine->CurrentState(), LandmineState::Armed);  // a teammate in reach sets nothing off

  // A starts outside the 2 m reach and is then moved to x = 1.2, so it enters the sphere of an
  // armed mine. B appears inside it. Both are enemies, yet the states below show a single
  // countdown.
  match_test::Character a = Tough("A", 2, engine::Vector3(6.0f, 0.0f, 0.0f));
  match_test::Character b = Tough("B", 2, engine::Vector3(-1.5f, 0.0f, -1.0f));
  a.object->transform().SetPosition(engine::Vector3(1.2f, 0.0f, 0.0f));
  Run(0.3f);
  EXPECT_EQ(mine->CurrentState(), LandmineState::PreExplode);
  Run(1.0f);
  EXPECT_EQ(states, (std::vector<LandmineState>{LandmineState::Armed, LandmineState::PreExplode,
                                                 LandmineState::Exploded}));
  EXPECT_FLOAT_EQ(a.health->GetHealth(), 60.0f);
  EXPECT_FLOAT_EQ(b.health->GetHealth(), 60.0f);
  EXPECT_FLOAT_EQ(mate.health->GetHealth(), 100.0f);
  EXPECT_FALSE(mine);
  // Destroyed by its own sequence: the motor's disabling gives the one end notice.
  EXPECT_EQ(journal.destroyed, 1);
}

class TurretTest : public UtilityTest {
 protected:
  TurretTest() {
    engine::Resources::Register<WeaponSharedSettings>("Tests/TurretSettings");
    engine::Templates::Register("Tests/Turret", [](engine::GameObject& root) {
      engine::Ref<TurretWeaponController> turret = root.AddComponent<TurretWeaponController>();
      turret->SharedSettings = engine::Resources::Load<WeaponSharedSettings>("Tests/TurretSettings");
      engine::Ref<engine::GameObject> rotor = engine::GameObject::Create("Rotor");
      rotor->transform().SetParent(root.transform(), false);
      turret->Rotor = rotor->transform();
    });
    turretTemplate = engine::Templates::Get<TurretWeaponController>("Tests/Turret");
  }

  engine::Ref<Projectile_TurretSpawner> Throw(engine::Vector3 from, engine::Vector3 direction) {
    engine::Ref<Projectile_TurretSpawner> spawner = MakeProjectile<Projectile_TurretSpawner>(
        from, 0.1f, (1 << kWall) | (1 << kGround), [this](Projectile_TurretSpawner& s) {
          s.SharedSettings.Speed(20.0f);
          s.RadiusSphere = AddSensor(s.gameObject(), 0.5f);
          s.TurretTemplate = turretTemplate;
        });
    Fire(*spawner, direction, &thrower);
    return spawner;
  }

  std::vector<engine::Ref<TurretWeaponController>> Placed() {
    std::vector<engine::Ref<TurretWeaponController>> placed;
    for (const auto& t : engine::FindObjectsOfType<TurretWeaponController>(true)) {
      // The template is a turret component too and must not count as placed. The tests take index
      // 1 for the second turret thrown, so they rely on the search returning objects in the order
      // they were made.
      if (!(t == turretTemplate)) placed.push_back(t);
    }
    return placed;
  }

  engine::Ref<TurretWeaponController> turretTemplate;
};

TEST_F(TurretTest, PlacesOnTheGroundBelowTheWallPointOrAtTheHitWhenNoWallIsNear) {
  // The near face is at x = 4, where the turret should stand. The shot flies at y = 1, but the
  // height comes from the floor below: -1 + 0.5 = -0.5.
  MakeBox("Wall", kWall, engine::Vector3(5.0f, 0.0f, 0.0f), engine::Vector3(2.0f, 6.0f, 4.0f));
  engine::Ref<Projectile_TurretSpawner> spawner = Throw(engine::Vector3(0.0f, 1.0f, 0.0f), {1.0f, 0.0f, 0.0f});
  Run(0.5f);
  ASSERT_EQ(Placed().size(), 1u);
  engine::Vector3 at = Placed()[0]->transform().position();
  EXPECT_NEAR(at.x, 4.0f, 0.02f);
  EXPECT_NEAR(at.y, -1.0f + 0.5f, 1e-3f);
  EXPECT_FALSE(spawner);
  EXPECT_TRUE(Placed()[0]->IsEquipped);

  // A ground hit with no wall near: the point off the ground, dropped onto it; never NaN.
  Throw(engine::Vector3(-5.0f, 0.0f, 0.0f), {0.0f, -1.0f, 0.0f});
  Run(0.5f);
  ASSERT_EQ(Placed().size(), 2u);
  at = Placed()[1]->transform().position();
  EXPECT_FALSE(std::isnan(at.x) || std::isnan(at.y) || std::isnan(at.z));
  EXPECT_NEAR(at.x, -5.0f, 1e-3f);
  EXPECT_NEAR(at.y, -0.5f, 1e-3f);
}

TEST_F(TurretTest, WithoutGroundBelowItGoesToHeightZero) {
  // The floor ends at z = 30, so at z = 40 there is nothing under the wall point.
  MakeBox("FloatingWall", kWall, engine::Vector3(5.0f, 0.0f, 40.0f), engine::Vector3(2.0f, 6.0f, 4.0f));
  Throw(engine::Vector3(0.0f, 1.0f, 40.0f), {1.0f, 0.0f, 0.0f});
  Run(0.5f);
  ASSERT_EQ(Placed().size(), 1u);
  const engine::Vector3 at = Placed()[0]->transform().position();
  EXPECT_NEAR(at.x, 4.0f, 0.02f);
  EXPECT_FLOAT_EQ(at.y, 0.0f);
}

class RemoteConnection final : public services::realtime::IRealtimeConnection {
 public:
  bool InRoom() const override { return false; }
  double Time() const override { return 0.0; }
  // Answers false for every object, so this side does not count as the thrower's owner.
  bool IsMine(const engine::Object&) const override { return false; }
};

TEST_F(TurretTest, ARemoteThrowerPlacesNothingHere) {
  services::realtime::RealtimeClient::Install(std::make_shared<RemoteConnection>());
  Throw(engine::Vector3(0.0f, 0.0f, 0.0f), {0.0f, -1.0f, 0.0f});
  Run(0.5f);
  // EXPECT rather than ASSERT, so that a failure still reaches the reset below; the connection is
  // installed through a static call and could carry over into later tests.
  EXPECT_TRUE(Placed().empty());
  services::realtime::RealtimeClient::Install(nullptr);
}

TEST_F(TurretTest, OnlyEachOwnersNewestTurretFiresAndOnlyInTheRoundItWasPlacedIn) {
  // On the same side as the thrower, so the checks tell a rule per owner from a rule per team.
  match_test::Character other = Tough("Other", 1, engine::Vector3(0.0f, 0.0f, -30.0f));
  auto place = [&](const match_test::Character& owner, float x) {
    engine::Ref<TurretWeaponController> turret =
        engine::Instantiate(turretTemplate, engine::Vector3(x, -0.5f, 0.0f), engine::Quaternion::identity());
    turret->SetOwner(engine::Ref<engine::Component>(owner.team));
    turret->IsEquipped = true;
    turret->OnPlaced();
    return turret;
  };
  // The fixture goes straight to RoundRunning; here the states of a whole round start are played,
  // as they are again for the next round below.
  match.hub->SetState(MatchState::PreRoundStart);
  match.hub->SetState(MatchState::RoundStarted);
  match.hub->SetState(MatchState::RoundRunning);
  engine::Ref<TurretWeaponController> unplaced =
      engine::Instantiate(turretTemplate, engine::Vector3(), engine::Quaternion::identity());
  // OnPlaced was not called on this one, so it may not fire even though the round is running.
  EXPECT_FALSE(unplaced->MayFire());

  engine::Ref<TurretWeaponController> first = place(thrower, 0.0f);
  EXPECT_TRUE(first->MayFire());
  engine::Ref<TurretWeaponController> second = place(thrower, 2.0f);
  engine::Ref<TurretWeaponController> others = place(other, 4.0f);
  EXPECT_FALSE(first->MayFire()) << "no longer its owner's newest";
  EXPECT_TRUE(second->MayFire());
  EXPECT_TRUE(others->MayFire()) << "another owner's turret counts apart";

  // The next round: every turret of the last one stays silent; a new one fires.
  match.hub->SetState(MatchState::RoundEnded);
  match.hub->SetState(MatchState::PreRoundStart);
  match.hub->SetState(MatchState::RoundStarted);
  EXPECT_FALSE(second->MayFire());
  EXPECT_FALSE(others->MayFire());
  engine::Ref<TurretWeaponController> third = place(thrower, 6.0f);
  EXPECT_TRUE(third->MayFire());
  EXPECT_FALSE(others->MayFire());

  // Without a match hub (a practice scene with none), only the newest-turret rule holds.
  engine::DestroyImmediate(match.hub->gameObject());
  EXPECT_FALSE(third->MayFire()) << "its match is gone";
  engine::Ref<TurretWeaponController> fourth = place(thrower, 8.0f);
  EXPECT_TRUE(fourth->MayFire());
  engine::Ref<TurretWeaponController> fifth = place(thrower, 10.0f);
  EXPECT_FALSE(fourth->MayFire());
  EXPECT_TRUE(fifth->MayFire());
}

TEST_F(TurretTest, AThrownTurretIsItsThrowersNewest) {
  Throw(engine::Vector3(0.0f, 0.0f, 0.0f), {0.0f, -1.0f, 0.0f});
  Run(0.5f);
  ASSERT_EQ(Placed().size(), 1u);
  // Unlike the place helper above, nothing here calls SetOwner or OnPlaced, so this shows that the
  // spawner itself has done what MayFire asks for.
  EXPECT_TRUE(Placed()[0]->MayFire());
  Throw(engine::Vector3(3.0f, 0.0f, 0.0f), {0.0f, -1.0f, 0.0f});
  Run(0.5f);
  ASSERT_EQ(Placed().size(), 2u);
  EXPECT_FALSE(Placed()[0]->MayFire());
  EXPECT_TRUE(Placed()[1]->MayFire());
}

TEST_F(TurretTest, LocksTheFirstEnemyUntilItLeavesAndTurnsAtItsSpeed) {
  engine::Ref<TurretWeaponController> turret =
      engine::Instantiate(turretTemplate, engine::Vector3(0.0f, 0.0f, 0.0f), engine::Quaternion::identity());
  // The sensor hangs on the turret with a reach of 6 m. The enemies at z = -4 and z = 3 are within
  // it, and z = -30 is outside.
  engine::Ref<TurretPlayerDetector> detector = AddSensor(turret->gameObject(), 6.0f)->gameObject().AddComponent<TurretPlayerDetector>();
  detector->TurretWeapon = turret;
  // The detector is wired as the template would have it.
  turret->SetEnabled(false);
  turret->Detector = detector;
  // Instantiate brought the turret up with no detector; switching it off and on lets it be enabled
  // again with the field filled.
  turret->SetEnabled(true);
  std::vector<engine::Ref<HealthControllerFramework>> locks;
  turret->OnTargetLocked.Subscribe([&](engine::Ref<HealthControllerFramework> t) { locks.push_back(t); });

  // The sensor became a trigger while in the world; only overlaps that begin later are told.
  ctx.Frame(kStep);
  match_test::Character first = Tough("First", 2, engine::Vector3(0.0f, 0.0f, -4.0f));
  Run(0.1f);
  match_test::Character second = Tough("Second", 2, engine::Vector3(0.0f, 0.0f, 3.0f));
  Run(0.1f);
  EXPECT_EQ(detector->Targets->size(), 2u) << "targets";
  // Both enemies are in Targets, but the later one does not take over the lock although it stands
  // closer, at 3 m against 4 m.
  ASSERT_EQ(locks.size(), 1u);
  EXPECT_TRUE(*turret->m_LockedTarget == first.health);
  EXPECT_EQ(detector->Targets->size(), 2u);

  // Half a circle at 45 degrees a second takes 4 s.
  Run(2.0f);
  // At most 2.2 s after the lock the rotor has turned about 2.2 * 45 = 99 of 180 degrees, so it
  // must still be well off. After 4.4 s it must have arrived.
  EXPECT_GT(engine::Quaternion::Angle(turret->Rotor->rotation(), engine::Quaternion::LookRotation({0, 0, -1})), 5.0f);
  Run(2.2f);
  EXPECT_NEAR(engine::Quaternion::Angle(turret->Rotor->rotation(), engine::Quaternion::LookRotation({0, 0, -1})),
              0.0f, 0.5f);

  first.object->transform().SetPosition(engine::Vector3(0.0f, 0.0f, -30.0f));
  Run(0.1f);
  // Once the locked enemy leaves the sensor, the lock passes to the one still inside.
  EXPECT_TRUE(*turret->m_LockedTarget == second.health);
}

}  // namespace
}  // namespace projectile_test
