// The utilities screen against the in-process backend: one utility selected by tap, cards locked below their
// rank, and the saved utility cleared, never replaced, when the player no longer holds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/menus/InventoryScreens.h"
#include "menus/inventory/UIUtilitiesInventoryManager.h"
#include "tests/menus/ScreensRig.h"

namespace menus_test {
namespace {

// These tests sign in to a seeded backend, open the real screen and tap its cards, then compare
// each card's state with the utility stored in the save. The seed has to be edited before sign-in,
// and the screen is usually opened after it; the last test opens first so that the screen hears
// the failed read.
constexpr const char* kGrenade = "tarnvale.utility.grenade";
constexpr const char* kLandmine = "tarnvale.utility.landmine";
constexpr const char* kTurret = "tarnvale.utility.turret";

class UtilitiesScreen : public ::testing::Test {
 protected:
  ScreensRig rig;
  engine::Ref<UIUtilitiesInventoryManager> screen;

  void Open() {
    screen = content::menus::BuildUtilitiesScreen(rig.canvas->transform());
    screen->gameObject().SetActive(true);
    rig.Frame();
  }

  // Looks through the cards of the current tab only and skips null entries. The result is an empty
  // Ref when the id has no card, so it is dereferenced only where the card must exist.
  engine::Ref<UI_UtilityEntryAttributes> Card(const std::string& id) const {
    for (const auto& c : *screen->Components) {
      if (c && c->Data().itemID == id) return c;
    }
    return {};
  }
};

TEST_F(UtilitiesScreen, ATapSelectsOneUtilityAndTheOtherCardGoesBackToAvailable) {
  // The starter grant holds the grenade alone; with the landmine added there are two owned cards
  // to switch between. Being owned, the landmine can be selected although its rank is not reached.
  rig.EditSeed([](services::backend::Json& seed) { seed["StarterGrant"]["Items"].push_back(kLandmine); });
  rig.SignInWithEconomy();
  Open();
  ASSERT_EQ(screen->Components->size(), 2u);
  auto grenade = Card(kGrenade);
  auto landmine = Card(kLandmine);
  std::vector<std::string> selected;
  UI_UtilityEntryAttributes::OnUtilitySelected->Subscribe([&](std::string id) { selected.push_back(id); });

  rig.Tap(*grenade);
  EXPECT_EQ(grenade->CurrentStateKey(), "Selected");
  EXPECT_EQ(ScreensRig::Save().UtilityID().itemID, kGrenade);
  rig.Tap(*landmine);
  EXPECT_EQ(landmine->CurrentStateKey(), "Selected");
  EXPECT_EQ(grenade->CurrentStateKey(), "Available");
  EXPECT_EQ(ScreensRig::Save().UtilityID().itemID, kLandmine);
  rig.Tap(*landmine);  // the selected one: nothing, it cannot be unselected
  EXPECT_EQ(landmine->CurrentStateKey(), "Selected");
  // Two entries for three taps: the tap on the card already selected raises no event.
  EXPECT_EQ(selected, (std::vector<std::string>{kGrenade, kLandmine}));
}

TEST_F(UtilitiesScreen, TheCatalogueTabShowsUtilitiesBelowTheirRankLocked) {
  rig.SignInWithEconomy();
  Open();
  // Tab 1 lists the whole catalogue, so the two utilities the player does not own get cards as
  // well.
  screen->UI_SetTab(1);
  ASSERT_EQ(screen->Components->size(), 3u);
  EXPECT_EQ(Card(kGrenade)->CurrentStateKey(), "Available") << "owned";
  EXPECT_EQ(Card(kLandmine)->CurrentStateKey(), "Locked") << "rank 0, unlocks at 3";
  EXPECT_EQ(Card(kTurret)->CurrentStateKey(), "Locked");
  EXPECT_EQ(Card(kLandmine)->LevelText->text, "LVL 1") << "the catalogue's record";
  rig.Tap(*Card(kLandmine));
  // The tap on a locked card must not reach the save.
  EXPECT_TRUE(ScreensRig::Save().UtilityID().IsEmpty());
}

TEST_F(UtilitiesScreen, ASavedUtilityThePlayerNoLongerHoldsIsClearedOnlyAfterAGoodRead) {
  ScreensRig::Save().SetUtilityID(InventoryItemID(kTurret));
  Open();
  // Fails the next inventory call, which is the one made during sign-in.
  rig.FailNext("GetUserInventory");
  rig.SignInWithEconomy();
  EXPECT_EQ(ScreensRig::Save().UtilityID().itemID, kTurret) << "a failed read proves nothing";
  rig.data->GetInventoryData();
  // Gives the backend's answer time to arrive; the request alone changes nothing yet.
  rig.Run(0.3f);
  // The grenade is held at this point, so an empty slot shows that no replacement was picked.
  EXPECT_TRUE(ScreensRig::Save().UtilityID().IsEmpty()) << "cleared, and no other chosen";
}

}  // namespace
}  // namespace menus_test
