/*
 * Drives weapons frame by frame and checks the state queue, the firing rules, volley timing,
 * reloading and the inactive state. A queued state waits until the next Step drains the queue, so
 * a test queues, steps, then reads what StateJournal or SpawnLog recorded. MakeWeapon gives a
 * weapon that stands alone, while tests about input, the relay or the character's position build a
 * character. A journal opened before the first Step also records the initial Idle. Many expected
 * values are step counts turned into time, with 0.02 s per step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "combat/weapons/WeaponStates.h"
#include "engine/math/Quaternion.h"
#include "tests/combat/weapons/WeaponsTestKit.h"

namespace weapons_test {
namespace {

// A state that asks for itself again every time it is entered.
class LoopingState : public WeaponStateBase {
 public:
  using WeaponStateBase::WeaponStateBase;
  void Update(float) override {}
  void CheckSwitchState() override {}
  // Queues itself while the queue is being drained, so the queue never runs empty and the
  // per-frame limit alone ends the frame.
  void EnterState() override {
    ++entries;
    _ctx->QueueState(self.lock());
  }
  void ExitState() override {}
  // Weak because a shared pointer to itself would keep the state alive forever. It must be set
  // after make_shared and before the state is first entered, as EnterState locks it to get the
  // pointer it queues.
  std::weak_ptr<LoopingState> self;
  int entries = 0;
};

// Records projectiles as they are announced. The event belongs to the motor class and not to one
// weapon, so shots from any weapon are logged. The handler captures this, so the log must stay
// where it was built.
struct SpawnLog {
  SpawnLog() {
    ProjectileMotorController::OnProjectileSpawned->Subscribe(
        [this](engine::Ref<IProjectile> p) {
          motors.push_back(p->Motor());
          // The position is copied at spawn time, because the motor moves on in later steps and
          // the tests need the starting point.
          positions.push_back(p->Motor()->transform().position());
        });
  }
  std::vector<engine::Ref<ProjectileMotorController>> motors;
  std::vector<engine::Vector3> positions;
};

// Angle in degrees around the vertical axis, measured from +z towards +x: (0, 0, 1) gives 0 and
// (1, 0, 0) gives 90. Negative values lie on the -x side.
float Yaw(const engine::Vector3& v) { return std::atan2(v.x, v.z) * 57.29578f; }

using WeaponQueue = WeaponsFixture;

TEST_F(WeaponQueue, QueuedStatesAreEnteredInOrderAtTheNextFrameAndShotsChainWithinTheStep) {
  engine::Ref<WeaponController> weapon = MakeWeapon(weaponSettings);
  StateJournal journal(*weapon);
  EXPECT_EQ(weapon->CurrentState(), nullptr);
  Step(1);
  EXPECT_EQ(journal.entered, (std::vector<std::string>{"Idle"}));
  // Idle is the first state the weapon ever has, so there is no earlier one to report.
  EXPECT_EQ(weapon->LastState(), nullptr);

  weapon->QueueState(weapon->States().Switching());
  weapon->QueueState(weapon->States().Switching());
  weapon->QueueState(weapon->States().Shooting());
  // QueueState by itself enters nothing; the three states wait for the next step.
  EXPECT_EQ(journal.entered.size(), 1u);
  Step(1);
  // Same state twice is never merged; Shooting's own Idle follows in the same drain.
  EXPECT_EQ(journal.entered, (std::vector<std::string>{"Idle", "Switching", "Switching", "Shooting", "Idle"}));
  EXPECT_EQ(weapon->CurrentAmmo(), weaponSettings->Ammo - 1);
}

TEST_F(WeaponQueue, AStateQueueingItselfCannotHoldTheFrame) {
  engine::Ref<WeaponController> weapon = MakeWeapon(weaponSettings);
  auto looping = std::make_shared<LoopingState>(weapon);
  looping->self = looping;
  weapon->QueueState(looping);
  Step(1);
  // The weapon's own first Idle uses one transition of the first frame, and the loop gets the
  // rest. With a limit of 10 that would be 9 entries, then 19 after a second full frame. The entry
  // that hit the limit has already queued its successor, so one state is left waiting.
  EXPECT_EQ(looping->entries, WeaponController::MaxTransitionsPerFrame - 1);
  EXPECT_EQ(weapon->StatesQueue().size(), 1u);
  Step(1);
  EXPECT_EQ(looping->entries, 2 * WeaponController::MaxTransitionsPerFrame - 1);
}

// One row of the firing rules. With a 0.5 s interval and a 0.15 s queue window, firing needs more
// than 0.5 s since the last shot, and queueing needs more than 0.35 s and at most 0.5 s. Both need
// ammo, and no row allows both.
struct FireCase {
  const char* name;
  std::int32_t ammo;
  float elapsed;  // seconds since the last shot, at game time 0
  bool canFire;
  bool canQueue;
};

class FireTests : public WeaponsFixture, public ::testing::WithParamInterface<FireCase> {};

TEST_P(FireTests, AnswersByAmmoAndInterval) {
  const FireCase& c = GetParam();
  engine::Ref<WeaponController> weapon = MakeWeapon(weaponSettings);
  // LastShootTime is a point in game time, so the elapsed time can be written as a negative value
  // only while the clock stands at 0: 0 - (-0.4) is 0.4 s.
  ASSERT_EQ(GameSharedData::GetTime(), 0.0f);
  weapon->CurrentAmmo(c.ammo);
  weapon->LastShootTime(-c.elapsed);
  EXPECT_EQ(weapon->CanFireNow(), c.canFire);
  EXPECT_EQ(weapon->CanQueueFire(), c.canQueue);
}

// The rows sit on and beside each limit: exactly 0.5 s may queue but not fire, and exactly 0.35 s
// may do neither. GoogleTest builds test names from the name field, so names must be unique and
// hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Weapon, FireTests,
    ::testing::Values(FireCase{"AtInterval", 5, 0.5f, false, true}, FireCase{"JustAfterInterval", 5, 0.5001f, true, false},
                      FireCase{"AtQueueWindowStart", 5, 0.5f - 0.15f, false, false},
                      FireCase{"InsideQueueWindow", 5, 0.4f, false, true}, FireCase{"TooEarly", 5, 0.2f, false, false},
                      FireCase{"NoAmmoLate", 0, 100.0f, false, false}, FireCase{"NoAmmoInWindow", 0, 0.4f, false, false}),
    [](const ::testing::TestParamInfo<FireCase>& info) { return std::string(info.param.name); });

using WeaponShots = WeaponsFixture;

TEST_F(WeaponShots, BurstsSpawnTheirVolleysOnTimeAndCostOneUnit) {
  ShootSequenceData first;
  // The three lists run in parallel: entry i gives the angle, the projectile and the muzzle of one
  // shot, so they must have equal lengths.
  first.shootDirections = {-10.0f, 10.0f};
  first.projectileIndices = {0, 0};
  first.muzzleIndices = {0, 0};
  ShootSequenceData later = first;
  later.delay = 0.1f;
  weaponSettings->ShootSequence = {first, later, later};
  engine::Ref<WeaponController> weapon = MakeWeapon(weaponSettings);
  Step(1);
  SpawnLog spawned;
  weapon->QueueState(weapon->States().Shooting());
  Step(1);
  // The unit is paid in the step that enters Shooting, once for the whole burst and not per volley
  // or projectile.
  EXPECT_EQ(weapon->CurrentAmmo(), weaponSettings->Ammo - 1);
  Step(1);
  ASSERT_EQ(spawned.motors.size(), 2u);
  EXPECT_NEAR(Yaw(spawned.motors[0]->_shootDirection), -10.0f, 0.01f);
  EXPECT_NEAR(Yaw(spawned.motors[1]->_shootDirection), 10.0f, 0.01f);
  // The delay of 0.1 s is 5 steps. After 3 steps (0.06 s) the second volley is still pending,
  // after 7 (0.14 s) it is out, and after 13 (0.26 s) the third is too, since its delay counts
  // from the second.
  Step(3);
  EXPECT_EQ(spawned.motors.size(), 2u);
  Step(4);
  EXPECT_EQ(spawned.motors.size(), 4u);
  Step(6);
  EXPECT_EQ(spawned.motors.size(), 6u);
  EXPECT_EQ(weapon->CurrentAmmo(), weaponSettings->Ammo - 1);
}

TEST_F(WeaponShots, TheLastUnitReloadsInTheSameFrameAndIdlesAfterTheDelay) {
  weaponSettings->Ammo = 1;
  engine::Ref<WeaponController> weapon = MakeWeapon(weaponSettings);
  StateJournal journal(*weapon);
  Step(1);
  weapon->QueueState(weapon->States().Shooting());
  Step(1);
  EXPECT_EQ(journal.entered, (std::vector<std::string>{"Idle", "Shooting", "Reloading"}));
  // The single unit was spent and refilled within the same step, so the ammo is back while the
  // weapon is still in Reloading.
  EXPECT_EQ(weapon->CurrentAmmo(), 1);
  // 45 steps are 0.9 s and 55 are 1.1 s, so the reload has to end between these two times.
  Step(45);
  EXPECT_EQ(journal.entered.back(), "Reloading");
  Step(10);
  EXPECT_EQ(journal.entered.back(), "Idle");
}

TEST_F(WeaponShots, AWeaponThatCannotReloadGoesInactiveEmpty) {
  utilitySettings->CanReload = false;
  engine::Ref<WeaponController> weapon = MakeWeapon(utilitySettings);
  StateJournal journal(*weapon);
  Step(1);
  weapon->QueueState(weapon->States().Shooting());
  Step(1);
  // Reloading is still entered, but it hands over to InActive in the same drain. The ammo stays at
  // 0 because the hub is in round play, where InActive does not refill.
  EXPECT_EQ(journal.entered, (std::vector<std::string>{"Idle", "Shooting", "Reloading", "InActive"}));
  EXPECT_EQ(weapon->CurrentAmmo(), 0);
}

TEST_F(WeaponShots, AMuzzleInsideAWallFiresFromAboveTheCharacter) {
  Character c = MakeCharacter("Shooter", false);
  engine::Ref<engine::GameObject> weaponObject = engine::Instantiate(engine::Templates::Get(kRifle));
  engine::Ref<WeaponController> weapon = weaponObject->GetComponent<WeaponController>();
  c.inventory->SetItems(engine::Ref<InventoryItem>(weapon), nullptr, nullptr);
  engine::Ref<engine::GameObject> wall = engine::GameObject::Create("Wall");
  wall->SetLayer(kWallLayer);
  wall->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(2.0f, 2.0f, 0.2f));
  // The box is 0.2 thick around z 0.5, the same point as the template's muzzle offset (0, 1, 0.5),
  // so the muzzle lies in the middle of the wall.
  wall->transform().SetPosition(engine::Vector3(0.0f, 1.0f, 0.5f));
  SpawnLog spawned;
  weapon->QueueState(weapon->States().Shooting());
  Step(2);
  ASSERT_EQ(spawned.motors.size(), 1u);
  // The muzzle is half a unit ahead; the raised point sits over the character's origin.
  const engine::Vector3 character = c.object->transform().position();
  EXPECT_NEAR(spawned.positions[0].y, character.y + 1.0f, 0.05f);
  // The tight tolerance on z tells the two origins apart: a shot from the muzzle would start 0.5
  // further ahead.
  EXPECT_NEAR(spawned.positions[0].z, character.z, 1e-4f);
}

TEST_F(WeaponShots, AReplayedShotSpendsAmmoWithoutAStateChangeAndCatchesUp) {
  engine::Ref<WeaponController> weapon = MakeWeapon(weaponSettings);
  Step(1);
  StateJournal journal(*weapon);
  SpawnLog spawned;
  // The last argument is how late the shot arrives, in seconds. Ammo is checked before any step,
  // so it must be spent inside the call.
  weapon->EXTERNAL_Shoot(engine::Vector3::zero(), engine::Vector3::forward(), 0.2f);
  EXPECT_EQ(weapon->CurrentAmmo(), weaponSettings->Ammo - 1);
  EXPECT_TRUE(journal.entered.empty());
  Step(1);
  ASSERT_EQ(spawned.motors.size(), 1u);
  const float before = spawned.positions[0].z;
  Step(3);
  // Read from a default bullet, which matches because the template changes just Drag and Gravity.
  // With both at 0 the path is speed times time: at speed 10, 0.2 s late plus 3 steps of 0.02 s
  // gives 2.6 units.
  const float speed = Projectile_AssaultRifleBullet().SharedSettings.Speed();
  // Its own steps plus the 0.2 s it was late.
  EXPECT_NEAR(spawned.motors[0]->transform().position().z - before, speed * (0.2f + 3 * kStep), 0.05f);
  // This Idle follows the replayed shot; the weapon's first one came before the journal was
  // opened.
  EXPECT_EQ(journal.entered, (std::vector<std::string>{"Idle"}));
}

// One row for entering InActive. When hub is false the hub is destroyed and state is not used.
struct InActiveCase {
  const char* name;
  bool hub;
  MatchState state;
  bool refilled;
};

class InActiveRefill : public WeaponsFixture, public ::testing::WithParamInterface<InActiveCase> {};

// Entering InActive refills the ammo and clears the use flags before a round starts. In round
// play, or with no hub to ask, ammo stays at 3 and both flags stay set.
TEST_P(InActiveRefill, RefillsAndClearsOnlyOutsideRoundPlay) {
  const InActiveCase& c = GetParam();
  engine::Ref<WeaponController> weapon = MakeWeapon(weaponSettings);
  if (c.hub) {
    hub->SetState(c.state);
  } else {
    engine::DestroyImmediate(hub->gameObject());
  }
  weapon->CurrentAmmo(3);
  weapon->UseDown = true;
  weapon->UseUp = true;
  // Changes state at once without going through the queue, so no Step is needed before the checks.
  weapon->TransitionToState(weapon->States().InActive());
  EXPECT_EQ(weapon->CurrentAmmo(), c.refilled ? weaponSettings->Ammo : 3);
  EXPECT_EQ(weapon->UseDown, !c.refilled);
  EXPECT_EQ(weapon->UseUp, !c.refilled);
}

INSTANTIATE_TEST_SUITE_P(Weapon, InActiveRefill,
                         ::testing::Values(InActiveCase{"RoundRunning", true, MatchState::RoundRunning, false},
                                           InActiveCase{"PreRoundStart", true, MatchState::PreRoundStart, true},
                                           InActiveCase{"NoHub", false, MatchState::Unknown, false}),
                         [](const ::testing::TestParamInfo<InActiveCase>& info) { return std::string(info.param.name); });

TEST_F(WeaponShots, APressOnABlockedCharacterAimsThenGoesInactiveInOneStep) {
  Character c = MakeCharacter("Shooter");
  Step(2);
  engine::Ref<WeaponController> weapon = c.inventory->GetActiveItem().As<WeaponController>();
  ASSERT_TRUE(weapon);
  std::vector<std::string> heard;
  c.events->OnAimPerformed.Subscribe([&] { heard.push_back("aim"); });
  c.events->OnWeaponBecameInActive.Subscribe([&] { heard.push_back("inactive"); });
  // The character is put into Dash before the press, so aiming is announced first and the weapon
  // then falls to InActive. Listeners must hear both, in that order.
  c.player->TransitionToState(c.player->States().Dash());
  StateJournal journal(*weapon);
  c.player->PerformAim();
  Step(1);
  Step(1);
  EXPECT_EQ(journal.entered, (std::vector<std::string>{"Aiming", "InActive"}));
  EXPECT_EQ(heard, (std::vector<std::string>{"aim", "inactive"}));
}

TEST_F(WeaponShots, AnEarlyReleaseQueuesTheShotAndFiresItWhenAllowed) {
  Character c = MakeCharacter("Shooter");
  // Lets 0.6 s pass, longer than the 0.5 s interval, before the first shot.
  Step(30);
  engine::Ref<WeaponController> weapon = c.inventory->GetActiveItem().As<WeaponController>();
  ASSERT_TRUE(weapon);
  std::vector<float> shots;
  c.events->OnWeaponShoot.Subscribe(
      [&](engine::Ref<WeaponController>, engine::Vector3, engine::Vector3) { shots.push_back(GameSharedData::GetTime()); });
  c.player->PerformAim();
  Step(2);
  c.player->PerformFire();
  Step(1);
  ASSERT_EQ(shots.size(), 1u);
  const float first = weapon->LastShootTime();
  Step(20);  // 0.4 s: inside the queue window
  c.player->PerformAim();
  Step(2);
  // The release comes about 0.44 s after the first shot, past the 0.35 s where queueing starts and
  // before the 0.5 s where firing is allowed, so the weapon waits in QueuedShot.
  c.player->PerformFire();
  Step(1);
  EXPECT_EQ(weapon->CurrentWeaponState(), PlayerWeaponState::QueuedShot);
  // Unequipping does not cancel a queued shot.
  weapon->IsEquipped = false;
  Step(10);
  ASSERT_EQ(shots.size(), 2u);
  // The gap must be strictly longer than the interval, as CanFireNow refuses the exact limit. The
  // upper bound of 2.5 steps leaves the queued shot 0.05 s to come out.
  EXPECT_GT(shots[1] - first, weaponSettings->ShootInterval);
  EXPECT_LT(shots[1] - first, weaponSettings->ShootInterval + 2.5f * kStep);
}

}  // namespace
}  // namespace weapons_test
