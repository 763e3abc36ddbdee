// The matchmaking screen's loadout: frozen cards of the saved weapons and utility, made anew on each enable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/menus/InventoryScreens.h"
#include "engine/core/Templates.h"
#include "menus/inventory/MatchmakingInventoryItemsSpawner.h"
#include "tests/menus/ScreensRig.h"

namespace menus_test {
namespace {

// Checks the cards the matchmaking panel spawns from the saved loadout. Start signs in and
// prepares the spawner on an inactive panel; a test then writes the item ids to the save and
// activates the panel, and that enable creates the cards. A later change to the save shows only
// after the panel is switched off and on again. The tests read the spawned objects back and try
// taps, drags and a selection made on another screen against them.
constexpr const char* kRifle = "tarnvale.weapon.assault_rifle";
constexpr const char* kShotgun = "tarnvale.weapon.shotgun";
constexpr const char* kGrenade = "tarnvale.utility.grenade";

class MatchmakingLoadout : public ::testing::Test {
 protected:
  ScreensRig rig;
  engine::Ref<MatchmakingInventoryItemsSpawner> spawner;

  void Start() {
    rig.SignInWithEconomy();
    auto panel = engine::GameObject::Create("Matchmaking");
    // Kept inactive until a test activates it, because enabling spawns the cards and needs the
    // parent, both prefabs and the saved ids in place.
    panel->SetActive(false);
    panel->transform().SetParent(rig.canvas->transform(), false);
    auto parent = panel->AddComponent<engine::RectTransform>();
    spawner = panel->AddComponent<MatchmakingInventoryItemsSpawner>();
    spawner->Parent = parent;
    spawner->WeaponEntryPrefab = engine::Templates::Get<UI_WeaponEntryAttributes>(content::menus::kWeaponCard);
    spawner->UtilityEntryPrefab = engine::Templates::Get<UI_UtilityEntryAttributes>(content::menus::kUtilityCard);
  }

  std::vector<std::string> Shown() const {
    std::vector<std::string> ids;
    for (const auto& go : *spawner->m_Objects) {
      // Weapon and utility cards carry different components, so both are tried; the ids come out
      // in the order of spawning.
      if (auto w = go->GetComponent<UI_WeaponEntryAttributes>()) ids.push_back(w->Data().itemID);
      if (auto u = go->GetComponent<UI_UtilityEntryAttributes>()) ids.push_back(u->Data().itemID);
    }
    return ids;
  }
};

TEST_F(MatchmakingLoadout, ShowsTheSavedItemsInOrderFrozenAndOnlyTheCurrentOnes) {
  Start();
  ScreensRig::Save().SetItem1ID(InventoryItemID(kRifle));
  ScreensRig::Save().SetUtilityID(InventoryItemID(kGrenade));
  spawner->gameObject().SetActive(true);
  rig.Frame();
  EXPECT_EQ(Shown(), (std::vector<std::string>{kRifle, kGrenade}));
  auto rifle = (*spawner->m_Objects)[0]->GetComponent<UI_WeaponEntryAttributes>();
  EXPECT_EQ(rifle->CurrentStateKey(), "Selected");
  EXPECT_EQ(rifle->QuantityText->text, "x10");
  EXPECT_EQ(rifle->Animator->GetInteger("State"), 0);

  // Taps and drags reach nothing on a frozen card.
  rig.Tap(*rifle);
  rig.Drag(ScreensRig::CentreOf(*rifle), engine::Vector2{300.0f, 0.0f});
  // A drag that took hold would have left a copy of the card here.
  EXPECT_TRUE(rifle->GetComponent<DraggableUI>()->CopiedInstances->empty());
  EXPECT_EQ(ScreensRig::Save().Item1ID().itemID, kRifle);

  ScreensRig::Save().SetItem2ID(InventoryItemID(kShotgun));
  spawner->gameObject().SetActive(false);
  spawner->gameObject().SetActive(true);
  rig.Frame();
  // The second weapon goes between the first and the utility: the order is that of the loadout's
  // places, not of the saving.
  EXPECT_EQ(Shown(), (std::vector<std::string>{kRifle, kShotgun, kGrenade}));
  EXPECT_FALSE(rifle) << "the old cards are gone";
}

TEST_F(MatchmakingLoadout, AFrozenUtilityKeepsItsLookWhenAnotherIsSelected) {
  // The player must own two utilities for one to be selected over the other. The grant is edited
  // before Start, which signs the player in.
  rig.EditSeed([](services::backend::Json& seed) {
    seed["StarterGrant"]["Items"].push_back("tarnvale.utility.landmine");
  });
  Start();
  ScreensRig::Save().SetUtilityID(InventoryItemID(kGrenade));
  spawner->gameObject().SetActive(true);
  auto screen = content::menus::BuildUtilitiesScreen(rig.canvas->transform());
  screen->gameObject().SetActive(true);
  rig.Frame();
  // The utility is spawned after the weapons, so it is the last object.
  auto frozen = spawner->m_Objects->back()->GetComponent<UI_UtilityEntryAttributes>();
  engine::Ref<UI_UtilityEntryAttributes> grenade;
  engine::Ref<UI_UtilityEntryAttributes> landmine;
  // Anything that is not the grenade is taken for the landmine, which holds only because the
  // player owns just these two utilities. The assertion below catches a missing card.
  for (const auto& c : *screen->Components) (c->Data().itemID == kGrenade ? grenade : landmine) = c;
  ASSERT_TRUE(grenade && landmine);
  // The frozen card started first, so it comes first among the cards.
  landmine->OnClicked();
  EXPECT_EQ(grenade->CurrentStateKey(), "Available") << "the list's card, not the frozen one";
  EXPECT_EQ(frozen->CurrentStateKey(), "Selected");
}

}  // namespace
}  // namespace menus_test
