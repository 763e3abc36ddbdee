/*
 * Checks what the throwable utilities do once they leave the hand: a grenade rolls until its fuse
 * ends, a mine waits for an enemy, and a turret locks on and shoots. Each test spawns a thrower,
 * starts the round, equips another utility where it needs one, throws through the input feeder,
 * and then looks up the resulting object by type. Refs kept across stepped frames also serve as
 * life checks, since they test false once their object is gone. Frames have to pass between
 * equipping, throwing and looking, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "combat/presentation/PlayerSkinController.h"
#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/projectiles/ProjectileProcessors.h"
#include "combat/projectiles/Projectile_Grenade.h"
#include "combat/projectiles/Projectile_Landmine.h"
#include "combat/weapons/PlayerInventoryItemSpawner.h"
#include "combat/weapons/TurretWeaponController.h"
#include "content/items/ItemIds.h"
#include "content/weapons/WeaponTemplates.h"
#include "engine/core/FindObjects.h"
#include "engine/core/Templates.h"
#include "tests/content/ArenaMatchFixture.h"

namespace content_test {
namespace {

using engine::Vector3;

class ArenaUtilitiesTest : public ArenaMatchFixture {
 protected:
  // The character's loadout with `utility` in the utility slot, as its spawner equips one.
  static void GiveUtility(const engine::Ref<PlayerController>& p, std::string_view utility) {
    // Spawns the whole loadout again, both weapons included, not just the utility. It reads the
    // character's current skin, so the tests call it after StartRound has stepped some frames, and
    // step once more before they use the new utility.
    engine::Ref<PlayerInventoryItemSpawner> spawner = p->GetComponent<PlayerInventoryItemSpawner>();
    spawner->SpawnItemsOnPlayer(*p->GetComponent<PlayerSkinController>()->CurrentSkin,
                                engine::Templates::Get<InventoryItem>(WeaponTemplates::AssaultRifle),
                                engine::Templates::Get<InventoryItem>(WeaponTemplates::Shotgun),
                                engine::Templates::Get<InventoryItem>(utility));
  }

  // A weapon fires only once its shot interval has passed since the clock's start.
  void ThrowUtility(const engine::Ref<PlayerController>& p, const Vector3& facing) {
    // The look goes in before the wait, so the character also has that second to turn.
    Feeder(p)->FEED_LookVector(facing);
    Seconds(1.0f);
    Feeder(p)->FEED_UtilityAim();
    Seconds(0.1f);
    // No frame runs after the fire input, so the caller has to step before it looks for what was
    // thrown.
    Feeder(p)->FEED_UtilityFire();
  }

  template<class T>
  static std::vector<engine::Ref<T>> Live() {
    // A snapshot: objects spawned later are not added, and the order is simply that of the search.
    // Refs that test false are dropped so the size counts live objects only.
    std::vector<engine::Ref<T>> found;
    for (const engine::Ref<T>& t : engine::FindObjectsOfType<T>()) {
      if (t) found.push_back(t);
    }
    return found;
  }
};

TEST_F(ArenaUtilitiesTest, AThrownGrenadeBouncesAndRollsOnTheFloorUntilItsFuse) {
  engine::Ref<PlayerController> thrower = Spawn(1, Vector3(0.0f, 0.0f, -8.0f), Vector3::forward());
  StartRound();
  ThrowUtility(thrower, Vector3::forward());
  Seconds(kStep);
  const std::vector<engine::Ref<Projectile_Grenade>> grenades = Live<Projectile_Grenade>();
  ASSERT_EQ(grenades.size(), 1u);
  engine::Ref<Projectile_Grenade> grenade = grenades.front();
  // Picks the wall reflection by its place in the processor list. If the order changes, the cast
  // gives null and the next check stops the test. The pointer does not own the module, so it is
  // read only while the grenade is known to be alive.
  auto* reflection = dynamic_cast<ProjectileProcessor_WallReflection*>((*grenade->Processors)->Modules[5].get());
  ASSERT_NE(reflection, nullptr);
  // The counter runs down with each bounce, so its value one frame after the throw is the starting
  // budget.
  const int budget = reflection->_maxReflects;

  // Its floor contacts use up bounces, but not all of them before it goes off.
  Seconds(4.8f);
  ASSERT_TRUE(grenade);
  EXPECT_LT(grenade->transform().position().y, 0.3f);
  EXPECT_LT(reflection->_maxReflects, budget - 10);
  EXPECT_GT(reflection->_maxReflects, 0);
  // Brings the time since the throw from about 4.8 to 5.2 seconds, across the end of the
  // five-second fuse.
  Seconds(0.4f);
  EXPECT_FALSE(grenade);
}

// The two stand at z -8 and 8 on the line x = 0, and the mine is thrown along it, so the victim
// only has to walk straight back to reach it.
TEST_F(ArenaUtilitiesTest, AnEnemyWalkingOverALaidMineIsKilled) {
  engine::Ref<PlayerController> miner = Spawn(1, Vector3(0.0f, 0.0f, -8.0f), Vector3::forward());
  engine::Ref<PlayerController> victim = Spawn(2, Vector3(0.0f, 0.0f, 8.0f), Vector3::back());
  StartRound();
  GiveUtility(miner, WeaponTemplates::LandmineThrower);
  Seconds(kStep);
  ASSERT_TRUE(miner->GetComponent<PlayerInventoryController>()->GetUtility());
  EXPECT_EQ(miner->GetComponent<PlayerInventoryController>()->GetUtility()->ID.itemID, ItemIds::Landmine);

  ThrowUtility(miner, Vector3::forward());
  Seconds(1.0f);
  const std::vector<engine::Ref<Projectile_Landmine>> mines = Live<Projectile_Landmine>();
  ASSERT_EQ(mines.size(), 1u);
  engine::Ref<Projectile_Landmine> mine = mines.front();
  ASSERT_EQ(mine->CurrentState(), LandmineState::Armed);
  const Vector3 laid = mine->transform().position();
  // Further along z than the miner and close to the floor: the mine was really thrown and has come
  // down on the victim's path.
  EXPECT_GT(laid.z, -8.0f);
  EXPECT_LT(laid.y, 0.2f);

  // Out of reach the mine waits.
  Seconds(1.0f);
  EXPECT_EQ(mine->CurrentState(), LandmineState::Armed);

  Feeder(victim)->FEED_MoveVector(Vector3::back());
  // Steps until the mine leaves Armed or is gone, at most 400 frames. The ref is tested before the
  // state, since the mine may have been destroyed during the last step.
  for (int i = 0; i < 400 && mine && mine->CurrentState() == LandmineState::Armed; ++i) Seconds(kStep);
  // Stopping the victim once the mine has triggered keeps it close by for the blast, which gets
  // 1.5 seconds to happen.
  Feeder(victim)->FEED_MoveVector(Vector3::zero());
  Seconds(1.5f);
  EXPECT_FALSE(mine);
  EXPECT_TRUE(Health(victim)->IsDead());
  EXPECT_FALSE(Health(miner)->IsDead());
}

TEST_F(ArenaUtilitiesTest, AThrownTurretLocksOnAnEnemyAndShootsItDead) {
  engine::Ref<PlayerController> thrower = Spawn(1, Vector3(0.0f, 0.0f, -8.0f), Vector3::forward());
  StartRound();
  GiveUtility(thrower, WeaponTemplates::TurretThrower);
  Seconds(kStep);
  ThrowUtility(thrower, Vector3::forward());
  Seconds(1.5f);

  const std::vector<engine::Ref<TurretWeaponController>> turrets = Live<TurretWeaponController>();
  ASSERT_EQ(turrets.size(), 1u);
  engine::Ref<TurretWeaponController> turret = turrets.front();
  const Vector3 placed = turret->transform().position();
  EXPECT_GT(placed.z, -8.0f);
  // No enemy has been spawned yet, so a lock here could only be on the thrower's own side.
  EXPECT_FALSE(*turret->m_LockedTarget);

  // An enemy steps into range off to the side: the rotor turns to it and the turret fires until it is dead. The
  // thrower looks at the enemy too, which puts it in the way of the thrower's own muzzle check, not the turret's.
  const Vector3 offset(3.0f, 0.0f, -1.5f);
  // Taking placed.y off again puts the victim on the floor, whatever the turret's height. The
  // offset is about 3.35 units long and points some 117 degrees away from the throw direction.
  engine::Ref<PlayerController> victim =
      Spawn(2, placed + offset - Vector3(0.0f, placed.y, 0.0f), Vector3::back());
  Vector3 look = victim->transform().position() - thrower->transform().position();
  look.y = 0.0f;
  Feeder(thrower)->FEED_LookVector(look.normalized());
  engine::Ref<HealthControllerFramework> victimHealth = Health(victim);
  std::vector<Vector3> shotsFrom;
  auto watching = std::make_shared<int>(0);
  // The lambda writes to locals of this test by reference, so it must not be called after the body
  // returns. Shots from other weapons are left out, and the muzzle position is noted at spawn,
  // before the bullet has flown on.
  ProjectileMotorController::OnProjectileSpawned->Subscribe(watching, [&](engine::Ref<IProjectile> shot) {
    if (shot->Weapon() == engine::Ref<WeaponController>(turret)) {
      shotsFrom.push_back(shot->Motor()->transform().position());
    }
  });
  Seconds(kStep * 3.0f);
  EXPECT_EQ(*turret->m_LockedTarget, victimHealth);
  // The rotor needs over two seconds to come round: no shot before it faces the enemy.
  Seconds(0.5f);
  // Full health half a second after the lock means no shot has hit while the rotor is still
  // turning.
  EXPECT_FLOAT_EQ(victimHealth->GetHealth(), victimHealth->GetMaxHealth());
  for (int i = 0; i < 300 && !victimHealth->IsDead(); ++i) Seconds(kStep);
  EXPECT_TRUE(victimHealth->IsDead());
  EXPECT_FALSE(Health(thrower)->IsDead());
  // A dot product above 0.99 puts the rotor within about 8 degrees of the enemy's direction.
  EXPECT_GT(Vector3::Dot(turret->Rotor->forward(), offset.normalized()), 0.99f);
  // Every shot left from the turret's barrel.
  ASSERT_GE(shotsFrom.size(), 3u);
  for (const Vector3& from : shotsFrom) EXPECT_LT(Vector3::Distance(from, turret->MasterShootPoint->position()), 0.1f);

  // The dead enemy stays locked but draws no more fire.
  const int ammo = turret->CurrentAmmo();
  Seconds(1.5f);
  EXPECT_EQ(*turret->m_LockedTarget, victimHealth);
  EXPECT_EQ(turret->CurrentAmmo(), ammo);
}

TEST_F(ArenaUtilitiesTest, OnlyTheNewestTurretOfTheRoundFires) {
  engine::Ref<PlayerController> thrower = Spawn(1, Vector3(0.0f, 0.0f, -8.0f), Vector3::forward());
  StartRound();
  GiveUtility(thrower, WeaponTemplates::TurretThrower);
  Seconds(kStep);
  ThrowUtility(thrower, Vector3::forward());
  Seconds(1.5f);
  ASSERT_EQ(Live<TurretWeaponController>().size(), 1u);
  const engine::Ref<TurretWeaponController> older = Live<TurretWeaponController>().front();
  // The thrower has its utility back after the reload.
  Seconds(10.0f);
  // Thrown diagonally, so the second turret comes down away from the first.
  ThrowUtility(thrower, Vector3(1.0f, 0.0f, 1.0f).normalized());
  Seconds(1.5f);
  std::vector<engine::Ref<TurretWeaponController>> turrets = Live<TurretWeaponController>();
  ASSERT_EQ(turrets.size(), 2u);
  // The search promises no order, so the new turret is found by ruling out the one already known.
  const engine::Ref<TurretWeaponController> newer = turrets[0] == older ? turrets[1] : turrets[0];

  // An enemy in reach of both.
  const Vector3 between = (older->transform().position() + newer->transform().position()) * 0.5f;
  engine::Ref<PlayerController> victim = Spawn(2, Vector3(between.x, 0.0f, between.z), Vector3::back());
  int olderShots = 0;
  int newerShots = 0;
  auto watching = std::make_shared<int>(0);
  ProjectileMotorController::OnProjectileSpawned->Subscribe(watching, [&](engine::Ref<IProjectile> shot) {
    // Counts shots as they spawn, hit or miss, so even a single stray shot of the older turret
    // shows up.
    if (shot->Weapon() == engine::Ref<WeaponController>(older)) ++olderShots;
    if (shot->Weapon() == engine::Ref<WeaponController>(newer)) ++newerShots;
  });
  Seconds(kStep * 3.0f);
  // Both must hold the lock first; otherwise the older turret's silence could just mean that it
  // had no target.
  ASSERT_EQ(*older->m_LockedTarget, Health(victim));
  ASSERT_EQ(*newer->m_LockedTarget, Health(victim));
  for (int i = 0; i < 400 && !Health(victim)->IsDead(); ++i) Seconds(kStep);
  EXPECT_TRUE(Health(victim)->IsDead());
  EXPECT_GT(newerShots, 0);
  EXPECT_EQ(olderShots, 0) << "the older turret stays silent";

  // In the next round the enemy stands there alive again, still locked, and neither turret fires.
  hub->SetState(MatchState::RoundEnded);
  hub->SetState(MatchState::PreRoundStart);
  StartRound();
  // The enemy has to be alive here, or the silence below would prove nothing, since a dead target
  // draws no fire anyway.
  ASSERT_FALSE(Health(victim)->IsDead());
  // Only this counter is reset; the older turret's must still be zero from the round before.
  newerShots = 0;
  // Longer than the two seconds and more a rotor may need to come round, so a turret that was
  // merely still turning would be caught firing.
  Seconds(4.0f);
  EXPECT_EQ(*newer->m_LockedTarget, Health(victim));
  EXPECT_EQ(newerShots, 0);
  EXPECT_EQ(olderShots, 0);
  EXPECT_FLOAT_EQ(Health(victim)->GetHealth(), Health(victim)->GetMaxHealth());
}

}  // namespace
}  // namespace content_test
