#include <gtest/gtest.h>

#include "combat/presentation/PlayerSkinController.h"
#include "content/items/ItemIds.h"
#include "tests/content/ArenaMatchFixture.h"

namespace content_test {
namespace {

using engine::Vector3;

class ArenaFightTest : public ArenaMatchFixture {
 protected:
  // Turns the shooter until its muzzle points, flat, at `target`; the muzzle sits off the character's axis.
  void AimAt(const engine::Ref<PlayerController>& shooter, const Vector3& target) {
    for (int i = 0; i < 4; ++i) {
      Vector3 direction = target - ActiveWeapon(shooter)->MasterShootPoint->position();
      direction.y = 0.0f;
      Feeder(shooter)->FEED_LookVector(direction.normalized());
      Seconds(kStep * 2.0f);
    }
  }

  // Aim, release, and wait out the shot interval, until the victim dies or the shots run out.
  int FireUntilDead(const engine::Ref<PlayerController>& shooter, const engine::Ref<PlayerController>& victim,
                    int maxShots) {
    int shots = 0;
    while (shots < maxShots && !Health(victim)->IsDead()) {
      Feeder(shooter)->FEED_Aim();
      Seconds(0.1f);
      Feeder(shooter)->FEED_Fire();
      Seconds(0.5f);
      ++shots;
    }
    Seconds(0.5f);
    return shots;
  }
};

TEST_F(ArenaFightTest, AFreshCharacterHasItsSkinItemsAndAnActiveWeapon) {
  engine::Ref<PlayerController> player = Spawn(1, Vector3(0.0f, 0.0f, -5.0f), Vector3::forward());
  Seconds(kStep);
  engine::Ref<PlayerInventoryController> inventory = player->GetComponent<PlayerInventoryController>();
  ASSERT_TRUE(inventory);
  EXPECT_EQ(player->PlayerInventory, engine::Ref<IPlayerInventory>(inventory));
  EXPECT_TRUE(static_cast<bool>(*player->GetComponent<PlayerSkinController>()->CurrentSkin));
  ASSERT_EQ(inventory->Slots().size(), 2u);
  ASSERT_TRUE(inventory->Slots()[0]);
  ASSERT_TRUE(inventory->Slots()[1]);
  EXPECT_EQ(inventory->Slots()[0]->ID.itemID, ItemIds::AssaultRifle);
  EXPECT_EQ(inventory->Slots()[1]->ID.itemID, ItemIds::Shotgun);
  ASSERT_TRUE(inventory->GetUtility());
  EXPECT_EQ(inventory->GetUtility()->ID.itemID, ItemIds::Grenade);
  EXPECT_EQ(inventory->ActiveSlotIndex(), 0);
  engine::Ref<WeaponController> weapon = ActiveWeapon(player);
  ASSERT_TRUE(weapon);
  EXPECT_TRUE(weapon->IsEquipped);
  EXPECT_TRUE(weapon->transform().IsChildOf(player->transform()));
}

TEST_F(ArenaFightTest, RifleBulletsBouncedOffAWallKillTheEnemy) {
  // Both stand facing the north wall; the victim is far off the shooter's line of fire, so only a bounce reaches.
  const float wallFace = content::arena::kHalfSize - content::arena::kWallThickness;
  engine::Ref<PlayerController> shooter = Spawn(1, Vector3(-4.0f, 0.0f, 10.0f), Vector3::forward());
  engine::Ref<PlayerController> victim = Spawn(2, Vector3(4.0f, 0.0f, 10.0f), Vector3::forward());
  StartRound();
  ASSERT_TRUE(ActiveWeapon(shooter));
  ASSERT_FALSE(Health(victim)->IsDead());

  // Aim at the victim's mirror image behind the wall.
  const Vector3 mirrored(4.0f, 1.0f, 2.0f * wallFace - 10.0f);
  AimAt(shooter, mirrored);
  const Vector3 facing = shooter->transform().forward();
  EXPECT_GT(facing.z, 0.6f);
  EXPECT_GT(facing.x, 0.6f);

  const int shots = FireUntilDead(shooter, victim, 8);
  EXPECT_TRUE(Health(victim)->IsDead()) << "after " << shots << " shots";
  EXPECT_EQ(shots, 3);
  EXPECT_FALSE(Health(shooter)->IsDead());
}

TEST_F(ArenaFightTest, AGrenadeKillsTheEnemy) {
  engine::Ref<PlayerController> thrower = Spawn(1, Vector3(0.0f, 0.0f, -4.0f), Vector3::forward());
  engine::Ref<PlayerController> victim = Spawn(2, Vector3(0.0f, 0.0f, 2.0f), Vector3::back());
  StartRound();
  engine::Ref<InventoryItem> utility = thrower->GetComponent<PlayerInventoryController>()->GetUtility();
  ASSERT_TRUE(utility);

  // A weapon fires only once its shot interval has passed since the clock's start.
  Feeder(thrower)->FEED_LookVector(Vector3::forward());
  Seconds(1.0f);
  Feeder(thrower)->FEED_UtilityAim();
  Seconds(0.1f);
  Feeder(thrower)->FEED_UtilityFire();
  // Within the five-second fuse, whether it strikes or blasts.
  Seconds(5.5f);
  EXPECT_TRUE(Health(victim)->IsDead());
  EXPECT_FALSE(Health(thrower)->IsDead());
}

}  // namespace
}  // namespace content_test
