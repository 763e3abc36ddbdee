/*
 * Checks from the outside what a character holds once its skin has loaded, which slot is active,
 * and what the notices, the relay and the log report when slots change. MakeCharacter loads the
 * skin and with it the saved loadout, then a test acts through Equip, PerformWeaponSwitch,
 * LoadSkin or the spawner and compares slots, sockets and recorded text. Changes to the save data
 * or the hub must come before MakeCharacter, because the items are spawned inside that call. The
 * mesh cycling test at the end needs no character and works on a plain object hierarchy.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "combat/presentation/ChangingTheSkineddMesh.h"
#include "engine/core/Destroy.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/combat/weapons/WeaponsTestKit.h"
#include "tests/support/ContextFixture.h"

namespace weapons_test {
namespace {

using Inventory = WeaponsFixture;

// Turns the three inventory notices into one ordered list of text lines, so a test can compare
// their kind, item and order at once. The handlers capture this, so the log must not be copied or
// moved after construction.
struct EquipLog {
  explicit EquipLog(PlayerInventoryController& inventory) {
    inventory.OnItemEquipped.Subscribe([this](engine::Ref<InventoryItem> i) { Add("equip", i); });
    inventory.OnItemUnequipped.Subscribe([this](engine::Ref<InventoryItem> i) { Add("unequip", i); });
    inventory.OnUtilityEquipped.Subscribe([this](engine::Ref<InventoryItem> i) { Add("utility", i); });
  }
  // A null item is written as "none", so an equip notice without an item gives "equip none" and
  // does not dereference null.
  void Add(const char* what, const engine::Ref<InventoryItem>& item) {
    lines.push_back(std::string(what) + " " + (item ? item->ID.itemID : std::string("none")));
  }
  std::vector<std::string> lines;
};

TEST_F(Inventory, AFreshCharacterHasItsItemsOnTheSocketsAndAnActiveWeapon) {
  Character c = MakeCharacter();
  engine::Ref<PlayerSkinAttributes> skin = *c.skins->CurrentSkin;
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->ID.itemID, kSkinId);
  EXPECT_TRUE(skin->transform().parent() == c.player->MeshRoot);
  ASSERT_EQ(c.inventory->Slots().size(), 2u);
  EXPECT_EQ(c.inventory->ActiveSlotIndex(), 0);
  engine::Ref<InventoryItem> active = c.inventory->GetActiveItem();
  ASSERT_TRUE(active);
  EXPECT_EQ(active->ID.itemID, kRifleId);
  // The active weapon and the utility are equipped together. The second weapon already hangs on
  // its socket but stays unequipped, and the utility is not counted among the two slots.
  EXPECT_TRUE(active->IsEquipped);
  EXPECT_TRUE(active->transform().parent() == skin->item1Parent);
  EXPECT_TRUE(c.inventory->Slots()[1]->transform().parent() == skin->item2Parent);
  EXPECT_FALSE(c.inventory->Slots()[1]->IsEquipped);
  engine::Ref<InventoryItem> utility = c.inventory->GetUtility();
  ASSERT_TRUE(utility);
  EXPECT_EQ(utility->ID.itemID, kThrowerId);
  EXPECT_TRUE(utility->IsEquipped);
  EXPECT_TRUE(utility->transform().parent() == skin->utilityParent);
  // One unit, because the fixture sets the thrower's Ammo to 1.
  EXPECT_EQ(utility.As<WeaponController>()->CurrentAmmo(), 1);
  // The relay heard the spawn.
  EXPECT_TRUE(*c.events->CurrentActiveWeapon == active);
  EXPECT_TRUE(*c.events->CurrentActiveUtility == utility);
  EXPECT_TRUE(c.inventory->Slots()[0]->Owner() == c.inventory);
}

TEST_F(Inventory, EquipRejectsBadSlotsAndClampsNegativeOnes) {
  // Without a skin load no items are spawned, so the slot list starts empty and the error text
  // reports a count of 0.
  Character c = MakeCharacter("Player", false);
  engine::testing::LogCapture log;
  c.inventory->Equip(0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Slots count: 0 / index sent: 0"));
  // A negative index falls back on slot 0, which an empty list does not have either.
  c.inventory->Equip(-3);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Slots count: 0 / index sent: -3"));
  EXPECT_EQ(c.inventory->ActiveSlotIndex(), -1);

  c.spawner->SpawnItemsOnPlayer(ItemsBulkData{InventoryItemID(kRifleId), InventoryItemID(kPistolId), {}});
  // No skin loaded: nothing to hold the copies.
  EXPECT_EQ(c.inventory->ActiveSlotIndex(), -1);

  c.skins->LoadSkin(0);
  ASSERT_EQ(c.inventory->ActiveSlotIndex(), 0);
  // Drops the two errors from the empty list, so the count of 1 below belongs to Equip(5) alone.
  log.Clear();
  c.inventory->Equip(5);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Trying to equip a slot index that doesn't exist, Slots count: 2 / index sent: 5"));
  EXPECT_EQ(c.inventory->ActiveSlotIndex(), 0);
  // Slot 1 becomes active first so that the clamp shows: -3 is taken as 0, the active index goes
  // from 1 to 0, and 1 is kept as the last active index.
  c.inventory->Equip(1);
  c.inventory->Equip(-3);
  EXPECT_EQ(c.inventory->ActiveSlotIndex(), 0);
  EXPECT_EQ(c.inventory->LastActiveSlotIndex(), 1);
}

TEST_F(Inventory, SwitchingSlotsUnequipsFirstAndTheRelayKeepsTheOldWeaponUntilTheEquip) {
  Character c = MakeCharacter();
  engine::Ref<InventoryItem> first = c.inventory->Slots()[0];
  engine::Ref<InventoryItem> second = c.inventory->Slots()[1];
  std::vector<std::string> heard;
  // Reads the relay from inside the unequip notice. At that moment CurrentActiveWeapon must still
  // be the old weapon, so listeners can use it until the equip notice follows.
  c.events->OnWeaponUnequipped.Subscribe([&](engine::Ref<WeaponController> w) {
    heard.push_back(engine::Ref<InventoryItem>(w) == first ? "unequipped old" : "unequipped ?");
    heard.push_back(*c.events->CurrentActiveWeapon == first ? "current old" : "current ?");
  });
  c.events->OnWeaponEquipped.Subscribe([&](engine::Ref<WeaponController> w) {
    heard.push_back(engine::Ref<InventoryItem>(w) == second ? "equipped new" : "equipped ?");
  });
  c.events->OnWeaponSwitchPerformed.Subscribe([&] { heard.push_back("switch"); });
  c.player->PerformWeaponSwitch();
  EXPECT_EQ(heard, (std::vector<std::string>{"unequipped old", "current old", "equipped new", "switch"}));
  EXPECT_FALSE(first->IsEquipped);
  EXPECT_TRUE(second->IsEquipped);
  EXPECT_EQ(c.inventory->ActiveSlotIndex(), 1);
}

TEST_F(Inventory, AnUnknownSecondWeaponLeavesSlotOneEmptyAndTheSwitchLogs) {
  // The id matches no item in the container, and it has to be saved before the character spawns
  // its loadout.
  SaveDataManager::SaveData().SetItem2ID(InventoryItemID("test.weapon.missing"));
  Character c = MakeCharacter();
  EXPECT_TRUE(c.inventory->Slots()[1].IsNull());
  // Opened after the character exists, so messages from spawning do not add to the one error
  // expected from the switch.
  engine::testing::LogCapture log;
  c.player->PerformWeaponSwitch();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Unable to switch weapon due to no weapon equipped in the index (1)"));
  EXPECT_EQ(c.inventory->ActiveSlotIndex(), 0);
}

TEST_F(Inventory, LoadingASkinAgainReplacesTheSkinAndItsItemsWithoutUnequipNotices) {
  Character c = MakeCharacter();
  engine::Ref<PlayerSkinAttributes> oldSkin = *c.skins->CurrentSkin;
  engine::Ref<InventoryItem> oldWeapon = c.inventory->Slots()[0];
  // Subscribed after the first load, so the list holds the reload alone: utility first, then
  // weapon, and no unequip line for the items that are replaced.
  EquipLog log(*c.inventory);
  c.skins->LoadSkin(0);
  EXPECT_EQ(log.lines, (std::vector<std::string>{std::string("utility ") + kThrowerId, std::string("equip ") + kRifleId}));
  EXPECT_FALSE(c.inventory->Slots()[0] == oldWeapon);
  // The slot already holds a new weapon before this step. The old skin and weapon are checked
  // after a frame has run, when a Ref to a destroyed object tests false.
  Step(1);
  EXPECT_FALSE(oldSkin);
  EXPECT_FALSE(oldWeapon);
  EXPECT_TRUE(*c.skins->CurrentSkin);
  EXPECT_TRUE(c.inventory->GetActiveItem());
}

TEST_F(Inventory, ExternalLoadoutsByIndexAreCachedAndRespawnedOnANewSkin) {
  Character c = MakeCharacter();
  c.spawner->UseExternalItemFetching = true;
  // The numbers are positions in the item container: weapon 1 is the pistol, weapon 0 the rifle,
  // and utility 7 lies past the single entry, which leaves the utility null.
  c.spawner->EXTERNAL_SpawnItemsOnPlayer(1, 0, 7);
  EXPECT_EQ(c.inventory->GetActiveItem()->ID.itemID, kPistolId);
  EXPECT_TRUE(c.inventory->GetUtility().IsNull());
  // Caching alone spawns nothing, so the pistol stays in hand until the next skin load brings the
  // rifle and the thrower.
  c.spawner->EXTERNAL_CacheItemIndices(0, 1, 0);
  EXPECT_EQ(c.inventory->GetActiveItem()->ID.itemID, kPistolId);
  c.skins->LoadSkin(0);
  EXPECT_EQ(c.inventory->GetActiveItem()->ID.itemID, kRifleId);
  EXPECT_EQ(c.inventory->GetUtility()->ID.itemID, kThrowerId);
}

TEST_F(Inventory, TheShootingRangeGivesTheUtilityEndlessAmmo) {
  // The old hub is removed at once and the range takes its place before the character spawns, so
  // the utility gets its ammo under the range's rules.
  engine::DestroyImmediate(hub->gameObject());
  hub = TestMatch<ShootRange>("Range").hub;
  Character c = MakeCharacter();
  EXPECT_EQ(c.inventory->GetUtility().As<WeaponController>()->CurrentAmmo(), std::numeric_limits<std::int32_t>::max());
}

using SkinnedMeshCycle = test_support::ContextFixture;

TEST_F(SkinnedMeshCycle, ShowsEveryChildButTheFirstInTurn) {
  engine::Ref<engine::GameObject> root = engine::GameObject::Create("Meshes");
  // Inactive until the children and the component are in place, so activation meets the finished
  // hierarchy.
  root->SetActive(false);
  std::vector<engine::Ref<engine::GameObject>> children;
  for (const char* name : {"a", "b", "c"}) {
    children.push_back(engine::GameObject::Create(name));
    children.back()->transform().SetParent(root->transform(), false);
  }
  engine::Ref<ChangingTheSkineddMesh> cycle = root->AddComponent<ChangingTheSkineddMesh>();
  root->SetActive(true);
  // Gives one digit per child in creation order, so "101" means a and c are shown and b is hidden.
  auto shown = [&] {
    std::string s;
    for (auto& child : children) s += child->activeSelf() ? "1" : "0";
    return s;
  };
  // The first call shows c, the second wraps past a to b, and the third returns to c. Child a
  // stays active throughout.
  cycle->NextSkin();
  EXPECT_EQ(shown(), "101");
  cycle->NextSkin();
  EXPECT_EQ(shown(), "110");
  cycle->NextSkin();
  EXPECT_EQ(shown(), "101");

  engine::Ref<engine::GameObject> lone = engine::GameObject::Create("Lone");
  engine::Ref<ChangingTheSkineddMesh> empty = lone->AddComponent<ChangingTheSkineddMesh>();
  // With no children there is nothing to advance to, and the index must stay at 0.
  empty->NextSkin();
  EXPECT_EQ(*empty->curruntSkinIndex, 0);
}

}  // namespace
}  // namespace weapons_test
