/*
 * Checks that the game's content, once registered in a Context, is complete and agrees with
 * itself. The fixture tests read settings assets through their Instance() accessors and follow the
 * references between them: layer names to masks, default loadout to item lists, item lists to the
 * authoring id tree, weapons to their shared settings. The last test leaves the fixture and builds
 * its own Contexts, because it compares one without the content to one with it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/settings/AimAssistContainer.h"
#include "app/settings/BulletRicochetSoundsContainer.h"
#include "app/settings/CameraSharedSettings.h"
#include "app/settings/DefaultValuesContainer.h"
#include "app/settings/ExpVisualsContainer.h"
#include "app/settings/FlagsContainer.h"
#include "app/settings/FootstepSoundsContainer.h"
#include "app/settings/GameBalancingSettings.h"
#include "app/settings/GameCurrenciesContainer.h"
#include "app/settings/GameSharedSettings.h"
#include "app/settings/InventoryItemsContainer.h"
#include "app/settings/ItemCardVisualsContainer.h"
#include "app/settings/ItemIDsWarehouse.h"
#include "app/settings/ItemsHierarchy.h"
#include "app/settings/ModularPanelsContainer.h"
#include "menus/ModularPopupPanelController.h"
#include "app/settings/PlayerNamesContainer.h"
#include "app/settings/PlayerParticleEffectsContainer.h"
#include "app/settings/PlayerSharedSettings.h"
#include "combat/weapons/WeaponController.h"
#include "content/items/ItemIds.h"
#include "engine/core/Context.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "tests/support/ContextFixture.h"
#include "toolkit/tools/ExtensionMethods.h"

namespace content_test {

using ContentTest = test_support::GameContentFixture;

TEST_F(ContentTest, TheLayerTableNamesDistinctLayers) {
  std::set<int> seen;
  // Inserting a layer that is already in the set gives second == false, so two names sharing one
  // layer fail at the later name. A name missing from the table gives -1, hence the check for zero
  // or more.
  for (const char* name : {"Default", "IgnoreQueries", "Wall", "Ground", "Player", "Enemy", "Bones", "Trigger"}) {
    const int layer = engine::LayerMask::NameToLayer(name);
    EXPECT_GE(layer, 0) << name;
    EXPECT_TRUE(seen.insert(layer).second) << name;
  }
  // This layer is pinned to its number, so moving it within the table fails here even if the
  // layers stay distinct.
  EXPECT_EQ(engine::LayerMask::NameToLayer("IgnoreQueries"), 2);

  // The sides' layers are single layers, found again from their masks.
  engine::Ref<GameSharedSettings> shared = GameSharedSettings::Instance();
  ASSERT_TRUE(static_cast<bool>(shared));
  // AllyLayer holds a mask while NameToLayer gives an index, so the mask has to go through
  // GetIndex before the two can be compared.
  EXPECT_EQ(HalvernTools::ExtensionMethods::GetIndex(shared->AllyLayer), engine::LayerMask::NameToLayer("Player"));
  EXPECT_EQ(HalvernTools::ExtensionMethods::GetIndex(shared->EnemyLayer), engine::LayerMask::NameToLayer("Enemy"));
  // Compared as whole masks: an extra layer in the setting fails just as a missing one does.
  EXPECT_EQ(shared->SoundBlockingLayers.value, engine::LayerMask::GetMask("Wall"));
  EXPECT_EQ(shared->SoundGroundLayers.value, engine::LayerMask::GetMask("Ground"));
}

TEST_F(ContentTest, EverySettingsAssetShips) {
  // An empty Ref converts to false. These checks do not stop the test, so one run can report
  // several missing assets.
  EXPECT_TRUE(static_cast<bool>(GameBalancingSettings::Instance()));
  EXPECT_TRUE(static_cast<bool>(CameraSharedSettings::Instance()));
  EXPECT_TRUE(static_cast<bool>(PlayerSharedSettings::Instance()));
  EXPECT_TRUE(static_cast<bool>(InventoryItemsContainer::Instance()));
  EXPECT_TRUE(static_cast<bool>(ItemIDsWarehouse::Instance()));
  EXPECT_TRUE(static_cast<bool>(ItemsHierarchy::Instance()));
  EXPECT_TRUE(static_cast<bool>(ItemCardVisualsContainer::Instance()));
  EXPECT_TRUE(static_cast<bool>(GameCurrenciesContainer::Instance()));
  EXPECT_TRUE(static_cast<bool>(FlagsContainer::Instance()));
  EXPECT_TRUE(static_cast<bool>(DefaultValuesContainer::Instance()));
  EXPECT_TRUE(static_cast<bool>(PlayerParticleEffectsContainer::Instance()));
  EXPECT_TRUE(static_cast<bool>(FootstepSoundsContainer::Instance()));
  EXPECT_TRUE(static_cast<bool>(BulletRicochetSoundsContainer::Instance()));
  EXPECT_TRUE(static_cast<bool>(AimAssistContainer::Instance()));
  EXPECT_TRUE(static_cast<bool>(ExpVisualsContainer::Instance()));
  // Asserted rather than expected, because the container is dereferenced right below.
  ASSERT_TRUE(static_cast<bool>(ModularPanelsContainer::Instance()));
  // The shop screens show these after a purchase: a missing one shows nothing at all.
  const ModularPanelsContainer& popups = *ModularPanelsContainer::Instance();
  // Walks over the addresses of the fields, so each layout is read in place and the list can hold
  // five different members.
  for (const engine::Ref<engine::Asset>* layout : {&popups.PurchaseGems, &popups.PurchaseCash, &popups.PurchaseSkins,
                                                   &popups.PurchaseLootbox, &popups.InsufficientFunding}) {
    const auto holder = layout->As<ModularPopupPanelPrefabsHolderScriptable>();
    // The holder has to be of the expected type before its two prefabs can be read.
    ASSERT_TRUE(static_cast<bool>(holder));
    EXPECT_TRUE(static_cast<bool>(holder->TitlePrefab) && static_cast<bool>(holder->ActionsPrefab));
  }
  // Compares the assets themselves, not their content: if both fields led to one popup, a refused
  // purchase would look like a completed one.
  EXPECT_NE(popups.PurchaseSkins.TryGet(), popups.InsufficientFunding.TryGet());
  ASSERT_TRUE(static_cast<bool>(PlayerNamesContainer::Instance()));
  EXPECT_FALSE(PlayerNamesContainer::Instance()->GetRandomName().empty());

  const ModesData& modes = GameBalancingSettings::Instance()->ModesData;
  EXPECT_GT(modes.RoundTDM.Value, 0);
  EXPECT_GT(modes.KillsTDM.Value, 0);
  EXPECT_NE(GameCurrenciesContainer::Instance()->GetCurrency("CN"), nullptr);
  EXPECT_NE(GameCurrenciesContainer::Instance()->GetCurrency("GM"), nullptr);
  // Amounts to asking for at least three rarity names. With only two, class 2 would fail as 2 < 2.
  for (int itemClass = 0; itemClass < 3; ++itemClass) {
    EXPECT_LT(static_cast<std::size_t>(itemClass), ItemCardVisualsContainer::Instance()->RarityNames.size());
  }
}

// Ties three sources together by item id: the default loadout, the item lists and the id tree. The
// items are asserted first because every later step reads their ids.
TEST_F(ContentTest, TheDefaultLoadoutIsInTheItemListsWithCatalogIds) {
  engine::Ref<DefaultValuesContainer> defaults = DefaultValuesContainer::Instance();
  engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance();
  ASSERT_TRUE(defaults && items);
  ASSERT_TRUE(defaults->Weapon1 && defaults->Weapon2 && defaults->Utility && defaults->Skin);

  EXPECT_EQ(defaults->Weapon1->ID.itemID, ItemIds::AssaultRifle);
  EXPECT_EQ(defaults->Weapon2->ID.itemID, ItemIds::Shotgun);
  // A round trip: the id taken from a default item must lead back to that very item. If another
  // entry carried the same id and were found first, the comparison would fail.
  EXPECT_TRUE(items->GetWeapon(defaults->Weapon1->ID) == defaults->Weapon1);
  EXPECT_TRUE(items->GetWeapon(defaults->Weapon2->ID) == defaults->Weapon2);
  EXPECT_TRUE(items->GetUtility(defaults->Utility->ID) == defaults->Utility);
  EXPECT_TRUE(items->GetSkin(defaults->Skin->ID) == defaults->Skin);

  // Each id carries exactly the tag of its record type.
  auto has = [](const InventoryItemID& id, const char* tag) { return id.itemID.find(tag) != std::string::npos; };
  // The tags are searched for as substrings anywhere in the id, so the negative checks matter: an
  // id holding both a weapon and a utility tag would pass a check for either type alone.
  for (const auto& weapon : items->GetAllWeapons()) {
    EXPECT_TRUE(has(weapon->ID, "tarnvale.weapon") && !has(weapon->ID, "utility") && !has(weapon->ID, "character"));
  }
  EXPECT_TRUE(has(defaults->Utility->ID, "utility") && !has(defaults->Utility->ID, "tarnvale.weapon"));
  EXPECT_TRUE(has(defaults->Skin->ID, "character") && !has(defaults->Skin->ID, "tarnvale.weapon"));

  // The authoring id tree offers exactly these ids.
  std::set<std::string> offered;
  for (const auto& entry : ItemIDsWarehouse::Instance()->GetIDs()) offered.insert(entry.Value);
  std::set<std::string> held;
  for (const auto& item : items->GetAllItems()) held.insert(item->ID.itemID);
  // Sets make order and repeats irrelevant. Equality works both ways: an offered id without an
  // item fails, and so does an item whose id is not offered.
  EXPECT_EQ(offered, held);
}

// Weapons and utilities go through the same checks, since both are expected to be
// WeaponControllers with shared settings.
TEST_F(ContentTest, WeaponTemplatesCarryPlayableSettings) {
  engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance();
  std::vector<engine::Ref<InventoryItem>> armed = items->GetAllWeapons();
  armed.insert(armed.end(), items->GetAllUtilities().begin(), items->GetAllUtilities().end());
  std::set<const WeaponSharedSettings*> distinct;
  for (const engine::Ref<InventoryItem>& item : armed) {
    // Adds the item's id to any failure in this pass of the loop; the line number alone would not
    // tell which weapon is at fault.
    SCOPED_TRACE(item->ID.itemID);
    engine::Ref<WeaponController> weapon = item.As<WeaponController>();
    ASSERT_TRUE(static_cast<bool>(weapon));
    ASSERT_TRUE(static_cast<bool>(weapon->SharedSettings));
    const WeaponSharedSettings& s = *weapon->SharedSettings;
    distinct.insert(&s);
    ASSERT_FALSE(s.ShootSequence.empty());
    // Calling front() on an empty vector is undefined behaviour, so emptiness has to end the test
    // before the next line.
    ASSERT_FALSE(s.Projectiles.empty());
    EXPECT_TRUE(static_cast<bool>(s.Projectiles.front()));
    for (const ShootSequenceData& step : s.ShootSequence) {
      // The three lists of a step run in parallel: a step with three shootDirections needs three
      // muzzleIndices and three projectileIndices.
      EXPECT_EQ(step.muzzleIndices.size(), step.shootDirections.size());
      EXPECT_EQ(step.projectileIndices.size(), step.shootDirections.size());
    }
    // The child is found by its name, so renaming it in a template breaks this check.
    EXPECT_TRUE(static_cast<bool>(weapon->transform().Find("LeftHandIK")));
  }
  // One settings asset per weapon: a catalog fetch for one never changes another.
  EXPECT_EQ(distinct.size(), armed.size());
}

// Linking the content gives a Context nothing it does not ask for: a test's own settings asset is the first, and
// so the one found, of its type; asked for, the game's comes first.
TEST(ContentOnRequest, ATestsOwnSettingsAssetIsFoundWhenTheGameContentIsNotAskedFor) {
  // Called once in each Context below, after that Context has been made. The value 0.25 marks the
  // test's own asset and is exact in binary, so it can be compared without a tolerance.
  const auto registerOwn = [] {
    engine::Resources::Register<AimAssistContainer>("Tests/AimAssist",
                                                    [](AimAssistContainer& s) { s.AimAssistFactor = 0.25f; });
  };
  {
    // The inner block ends this Context before the second is made, so the two never exist
    // together.
    test_support::CurrentContext bare;
    registerOwn();
    ASSERT_TRUE(static_cast<bool>(AimAssistContainer::Instance()));
    // The asset's name is the last part of the path it was registered under, "Tests/AimAssist".
    EXPECT_EQ(AimAssistContainer::Instance()->name(), "AimAssist");
    EXPECT_EQ(AimAssistContainer::Instance()->AimAssistFactor, 0.25f);
    EXPECT_FALSE(static_cast<bool>(GameSharedSettings::Instance()));
    // The layer table is part of the game content too, so without it even a known name has no
    // layer.
    EXPECT_EQ(engine::LayerMask::NameToLayer("Enemy"), -1);
  }
  test_support::CurrentContext withContent(test_support::WithGameContent());
  // Registered after the content, which the constructor above has already put in place. This order
  // decides which of the two assets Instance() finds.
  registerOwn();
  ASSERT_TRUE(static_cast<bool>(AimAssistContainer::Instance()));
  EXPECT_EQ(AimAssistContainer::Instance()->name(), "AimAssistContainer");
  EXPECT_NE(AimAssistContainer::Instance()->AimAssistFactor, 0.25f);
  EXPECT_TRUE(static_cast<bool>(GameSharedSettings::Instance()));
}

}  // namespace content_test
