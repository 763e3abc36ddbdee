/*
 * Checks that weapon and skin templates carry the references the game reads from them: muzzle,
 * shared settings, hand grip, laser, sockets and item ids. Weapons are tested on fresh copies
 * where their state matters, and on the templates themselves for ids and the laser.
 */
#include <gtest/gtest.h>

#include "combat/presentation/LaserLineController.h"
#include "combat/presentation/PlayerSkinAttributes.h"
#include "combat/presentation/WeaponLaserController.h"
#include "combat/weapons/WeaponController.h"
#include "content/items/ItemIds.h"
#include "content/skins/SkinTemplates.h"
#include "content/weapons/WeaponTemplates.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "tests/support/ContextFixture.h"

namespace content_test {
namespace {

using WeaponTemplatesTest = test_support::GameContentFixture;

TEST_F(WeaponTemplatesTest, WeaponsCarryTheirMuzzleGripSettingsAndLaser) {
  for (std::string_view name : {WeaponTemplates::AssaultRifle, WeaponTemplates::Shotgun, WeaponTemplates::GrenadeThrower,
                                WeaponTemplates::LandmineThrower, WeaponTemplates::TurretThrower}) {
    SCOPED_TRACE(std::string(name));
    // A copy is used because CacheLeftHandIK below changes the weapon, and the template should
    // stay as it was.
    engine::Ref<WeaponController> weapon = engine::Instantiate(engine::Templates::Get<WeaponController>(name));
    ASSERT_TRUE(weapon);
    ASSERT_TRUE(weapon->SharedSettings);
    EXPECT_TRUE(weapon->MasterShootPoint);
    // A fresh copy starts with the full ammunition its settings give.
    EXPECT_EQ(weapon->CurrentAmmo(), weapon->SharedSettings->Ammo);
    EXPECT_FALSE(weapon->SharedSettings->ShootSequence.empty());
    EXPECT_EQ(weapon->SharedSettings->Projectiles.size(), 1u);
    // Has to run before the grip is read, as it is the call that looks it up.
    weapon->CacheLeftHandIK();
    ASSERT_TRUE(weapon->LeftHandIKPostion);
    EXPECT_EQ(weapon->LeftHandIKPostion->name(), "LeftHandIK");
  }
  engine::Ref<WeaponController> rifle = engine::Templates::Get<WeaponController>(WeaponTemplates::AssaultRifle);
  EXPECT_EQ(rifle->ID.itemID, ItemIds::AssaultRifle);
  EXPECT_TRUE(rifle->GetComponent<WeaponLaserController>());
  // Asserted because the laser is dereferenced on the next line.
  ASSERT_TRUE(rifle->SharedSettings->Laser);
  EXPECT_TRUE(rifle->SharedSettings->Laser->GetComponent<LaserLineController>());
  EXPECT_EQ(engine::Templates::Get<WeaponController>(WeaponTemplates::GrenadeThrower)->ID.itemID, ItemIds::Grenade);
  EXPECT_EQ(engine::Templates::Get<WeaponController>(WeaponTemplates::LandmineThrower)->ID.itemID, ItemIds::Landmine);
  EXPECT_EQ(engine::Templates::Get<WeaponController>(WeaponTemplates::TurretThrower)->ID.itemID, ItemIds::Turret);
}

TEST_F(WeaponTemplatesTest, TheSkinHasItsSocketsBonesAndHandReach) {
  engine::Ref<PlayerSkinAttributes> skin = engine::Templates::Get<PlayerSkinAttributes>(SkinTemplates::Soldier);
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->ID.itemID, ItemIds::SoldierSkin);
  // The list holds pointers to the skin's own fields, so one loop can test all six references
  // without copying them.
  for (const engine::Ref<engine::Transform>* socket :
       {&skin->item1Parent, &skin->item2Parent, &skin->utilityParent, &skin->leftFootBone, &skin->rightFootBone,
        &skin->LeftHandTarget}) {
    EXPECT_TRUE(*socket);
  }
  EXPECT_TRUE(skin->Animator);
  EXPECT_TRUE(skin->LeftHandIK);
}

}  // namespace
}  // namespace content_test
