// The merge screens against the in-process backend on a clock the test moves: cards dragged into the two slots,
// a start bought with virtual currency, the countdown, a restart of the client, and the claim.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/settings/InventoryItemsContainer.h"
#include "app/settings/ItemsHierarchy.h"
#include "app/settings/ModularPanelsContainer.h"
#include "app/time/GlobalTimeManager.h"
#include "backend/WeaponsDataHandler.h"
#include "content/menus/InventoryScreens.h"
#include "content/menus/MergeScreens.h"
#include "engine/core/SystemInfo.h"
#include "engine/math/DateTime.h"
#include "engine/ui/Button.h"
#include "menus/inventory/PurchaseFeedback.h"
#include "menus/inventory/UIUtilitiesInventoryManager.h"
#include "menus/inventory/UIWeaponsInventoryManager.h"
#include "menus/upgrades/UtilitiesUpgradeController.h"
#include "menus/upgrades/WeaponsUpgradeFuseController.h"
#include "tests/menus/ScreensRig.h"

namespace menus_test {
namespace {

// These ids link the cards, the recipes and the JSON of the stored record, so they must match the
// ids in the backend's catalogue.
constexpr const char* kRifle = "tarnvale.weapon.assault_rifle";
constexpr const char* kShotgun = "tarnvale.weapon.shotgun";
constexpr const char* kGrenade = "tarnvale.utility.grenade";
constexpr const char* kLandmine = "tarnvale.utility.landmine";
constexpr const char* kTurret = "tarnvale.utility.turret";

// One client at a time on one service; a restart makes a new client on the same device.
class MergeScreens : public ::testing::Test {
 protected:
  MergeScreens() {
    // The service reads `now` on each call, so moving that member moves the backend's time with no
    // further step.
    service->SetClock([this] { return now; });
  }

  // The first call starts a client and a later one acts as a restart: the service and `now` carry
  // over, the client and its screens do not. `seed` is applied before sign-in, so the player's
  // starting grant already reflects it.
  void Boot(const std::function<void(services::backend::Json&)>& seed = {}) {
    std::string device;
    // Read before the old client goes and written into the new one's preferences below, so that
    // sign-in finds the same player and with it the stored process.
    if (rig) device = rig->ctx.GetPrefs().GetString(engine::SystemInfo::kDeviceIdKey);
    // These handles point into the old client's scene, so they are dropped before it is.
    weapons = {};
    utilities = {};
    list = {};
    utilityList = {};
    // Needed as a step of its own: assigning make_unique directly would build the new client while
    // the old one still existed.
    rig.reset();
    rig = std::make_unique<ScreensRig>(service);
    if (seed) rig->EditSeed(seed);
    if (!device.empty()) rig->ctx.GetPrefs().SetString(engine::SystemInfo::kDeviceIdKey, device);
    // The device clock follows the same `now`, so client and backend agree on the time.
    GlobalTimeManager::SetDeviceClock([this] { return now.ToFileTimeUtc(); });
    engine::GameObject::Create("WeaponsDataHandler")->AddComponent<WeaponsDataHandler>();
    // Popups are recorded instead of shown, and a test can compare the layout that was asked for.
    PurchaseFeedback::ShowPopup = [this](engine::Ref<engine::Asset> layout) { popups.push_back(layout); };
    // Server time comes from the backend's clock alone: the start-up's web time is kept out of the way, and the
    // time manager starts once signed in.
    GlobalTimeManager::Initialized = true;
    rig->SignInWithEconomy();
    GlobalTimeManager::Initialized = false;
    GlobalTimeManager::Initialize();
    rig->Run(0.5f);
    // On failure this leaves Boot but not the test, and the recipes below stay unset.
    ASSERT_TRUE(*GlobalTimeManager::serverTimeDownloaded);
    // The upgrade recipes are authored; these stand in for them.
    auto items = InventoryItemsContainer::Instance();
    auto recipes = ItemsHierarchy::Instance();
    auto item = [&](const char* id) { return items->GetItem(InventoryItemID(id)); };
    // Each recipe is two inputs and then the result: two rifles make a shotgun.
    recipes->WeaponsUpgrading = {{item(kRifle), item(kRifle), item(kShotgun)}};
    // The mixed pair of grenade and landmine is in the table on purpose: the utility screen must
    // still call it unavailable, while two grenades can be upgraded.
    recipes->UtilitiesUpgrading = {{item(kGrenade), item(kGrenade), item(kLandmine)},
                                   {item(kGrenade), item(kLandmine), item(kTurret)}};
  }

  void OpenWeapons() {
    list = content::menus::BuildWeaponsScreen(rig->canvas->transform());
    // The key ties the list's cards to the merge screen's slots, and is set before activation so
    // that it is in place when the list starts.
    list->DraggableControllerKey = content::menus::kWeaponMergeKey;
    list->gameObject().SetActive(true);
    weapons = content::menus::BuildWeaponsMergeScreen(rig->canvas->transform());
    weapons->gameObject().SetActive(true);
    // Gives both screens time to fill, since the tests look up cards right after this.
    rig->Run(0.5f);
  }

  void OpenUtilities() {
    utilityList = content::menus::BuildUtilitiesScreen(rig->canvas->transform());
    utilityList->DraggableControllerKey = content::menus::kUtilityMergeKey;
    utilityList->gameObject().SetActive(true);
    utilities = content::menus::BuildUtilitiesMergeScreen(rig->canvas->transform());
    utilities->gameObject().SetActive(true);
    rig->Run(0.5f);
  }

  template<class TScreen>
  engine::Ref<engine::Component> Card(const TScreen& screen, const std::string& id) const {
    // The first card with the id wins. Without a match the result is empty, and callers
    // dereference it at once, so the item has to be on the list.
    for (const auto& c : *screen->Components) {
      if (c && c->Data().itemID == id) return c;
    }
    return {};
  }

  void DropInto(const engine::Component& card, const UIDroppableAreaController& slot) {
    const engine::Vector2 from = ScreensRig::CentreOf(card);
    const engine::Vector2 to = ScreensRig::CentreOf(slot);
    // The drag takes an offset, not a target point: from (300, 400) to a slot at (900, 250) it is
    // (600, -150).
    rig->Drag(from, engine::Vector2{to.x - from.x, to.y - from.y}, 12);
  }

  // The button of that name in the screen's current state.
  static engine::Ref<engine::Button> ButtonIn(const UpgradesController& screen, const std::string& name) {
    // The search goes through the objects of each shop state in order, not just the state showing,
    // and the first button with the name wins. An empty result means no state has one.
    for (const ShopState& s : screen.m_ShopStates) {
      for (const auto& object : s.ToggleableObjects) {
        for (const auto& b : object->GetComponentsInChildren<engine::Button>(true)) {
          if (b->gameObject().name() == name) return b;
        }
      }
    }
    return {};
  }

  void Pass(double seconds) {
    // The clock jumps in one go and stands still while the frames run, so the time left on a
    // process depends on `seconds` alone, not on how long the rig runs.
    now = now.AddSeconds(seconds);
    rig->Run(1.0f);
  }

  int UsesOf(const std::string& id) const {
    int uses = 0;
    // An item may be spread over several inventory entries, so their uses are added up. An entry
    // without a use count adds nothing. This is the client's copy of the inventory, not the
    // backend's.
    for (const auto& i : *rig->catalog->playerInvintory) {
      if (i.ItemId == id) uses += i.RemainingUses.value_or(0);
    }
    return uses;
  }

  // The record under `key` as the backend holds it.
  std::optional<std::string> Stored(const std::string& key) {
    std::optional<std::string> value;
    rig->data->GetPlayerTitleData({key}, [&](const PlayFabCatalogAndInventoryManager::UserData& records) {
      if (auto it = records.find(key); it != records.end()) value = it->second.Value;
    });
    // The callback writes to a local variable, so the answer has to arrive before this function
    // returns. An empty result means that there is no record under the key.
    rig->Run(0.2f);
    return value;
  }

  int Grants() const {
    int n = 0;
    for (const auto& body : rig->connection->Sent("ExecuteEntityCloudScript")) {
      // Several functions may share this operation, so the name in the body decides. The count
      // covers requests of the current client.
      if (body.value("FunctionName", "") == "GrantItemsToUser") ++n;
    }
    return n;
  }

  static std::string Text(const std::vector<engine::Ref<engine::Text>>& texts) {
    // Reading front() of an empty list would be undefined, and the placeholder makes the
    // comparison fail legibly instead.
    return texts.empty() ? std::string("<none>") : texts.front()->text;
  }

  std::shared_ptr<services::backend::BackendService> service = backend_test::TestModeService();
  // A fixed start keeps the timers independent of the machine's own time.
  engine::DateTime now{2024, 5, 1, 12, 0, 0, engine::DateTimeKind::Utc};
  // Declared after the service and the clock, so it is destroyed before them. The screen handles
  // below go earlier still.
  std::unique_ptr<ScreensRig> rig;
  std::vector<engine::Ref<engine::Asset>> popups;
  engine::Ref<UIWeaponsInventoryManager> list;
  engine::Ref<UIUtilitiesInventoryManager> utilityList;
  engine::Ref<WeaponsUpgradeFuseController> weapons;
  engine::Ref<UtilitiesUpgradeController> utilities;
};

// One row for each kind of process. The first slot takes a rifle in both, so the second weapon
// decides between upgrade and fuse, and with it the states, button and record key to expect.
struct WeaponCase {
  const char* name;
  const char* second;  // the weapon in the second slot
  const char* button;
  const char* state;
  const char* timerState;
  const char* key;
};

class WeaponProcess : public MergeScreens, public ::testing::WithParamInterface<WeaponCase> {};

// The whole road, with a restart in the middle and a second claim that grants nothing.
TEST_P(WeaponProcess, RunsFromTheDropToTheClaimedWeaponAcrossARestartAndGrantsOnce) {
  const WeaponCase& c = GetParam();
  Boot();
  OpenWeapons();
  DropInto(*Card(list, kRifle), *weapons->slot1);
  EXPECT_EQ(weapons->CurrentStateKey(), "Idle") << "one slot filled";
  DropInto(*Card(list, c.second), *weapons->slot2);
  ASSERT_EQ(weapons->CurrentStateKey(), c.state);
  // Price and time have separate labels for the two kinds, so the checks below must pick the
  // matching pair.
  const bool fuse = std::string(c.state) == "Fuse";
  EXPECT_EQ(Text(fuse ? weapons->Label_FuseGemPrices : weapons->Label_UpgradeGemPrices), "150");
  EXPECT_EQ(Text(fuse ? weapons->Label_FuseTimers : weapons->Label_UpgradeTimers), "1m 00s ");
  // The shotgun is the result of both; as an input it gives one use first.
  const int shotgunAfter = UsesOf(kShotgun) + 10 - (std::string(c.second) == kShotgun ? 1 : 0);

  rig->Tap(*ButtonIn(*weapons, c.button));
  rig->Run(0.5f);
  ASSERT_EQ(weapons->CurrentStateKey(), c.timerState);
  // Each slot costs one use: two rifles leave 8 of 10, one rifle leaves 9.
  EXPECT_EQ(UsesOf(kRifle), std::string(c.second) == kRifle ? 8 : 9);
  ASSERT_TRUE(Stored(c.key));
  // Compared as text, so the order of the fields and the absence of spaces are part of the check.
  EXPECT_EQ(*Stored(c.key), std::string(R"({"item1":")") + kRifle + R"(","item2":")" + c.second +
                                R"(","result":")" + kShotgun + R"("})");
  ASSERT_TRUE(weapons->component1->TryGet());
  EXPECT_EQ((*weapons->component1)->CurrentStateKey(), "Timer");
  EXPECT_FALSE((*weapons->component1)->GetComponent<DraggableUI>()->enabled()) << "fixed in its slot";

  Pass(20.0);
  // The upgrade label is read for both kinds, fuse included: 60 s less the 20 s passed.
  EXPECT_EQ(Text(weapons->Label_UpgradeTimers), "0m 40s ");

  Boot();  // the client restarts mid-process
  OpenWeapons();
  EXPECT_EQ(weapons->CurrentStateKey(), c.timerState);
  // The new client never saw the drop, so this card can only have been rebuilt from the stored
  // record.
  EXPECT_EQ((*weapons->component2)->GetComponent<UI_WeaponEntryAttributes>()->Data().itemID, c.second);

  // 20 s before the restart and 41 s after it make 61, one past the minute. A countdown that began
  // again at the restart would still be running.
  Pass(41.0);
  rig->Run(1.0f);
  ASSERT_EQ(weapons->CurrentStateKey(), "Claim");

  rig->Tap(*ButtonIn(*weapons, "Claim"));
  ASSERT_TRUE(weapons->MergeItemPanel->gameObject().activeSelf());
  weapons->UI_Claim();  // a second press while the panel is open
  rig->Tap(*weapons->MergeItemPanel);
  weapons->MergeItemPanel->UI_Close();  // and a second close
  rig->Run(1.0f);
  // Requests are counted as well as uses because the backend refuses a second grant: the uses
  // alone would not show a client that had asked twice.
  EXPECT_EQ(Grants(), 1);
  EXPECT_EQ(UsesOf(kShotgun), shotgunAfter);
  EXPECT_EQ(weapons->CurrentStateKey(), "Idle");
  EXPECT_FALSE(Stored(c.key));
  EXPECT_FALSE(weapons->component1->TryGet()) << "the fixed cards go with the record";

  // A client that asks again is refused by the backend: the record and the spent process item are gone.
  bool refused = false;
  rig->data->GrantItem(kShotgun, [&](const CloudFunctionsManager::Answer& a) {
    // Becomes true only on an answer that carries an error with a message, so a request left
    // unanswered fails the test too.
    refused = a && a->Error && !a->Error->Message.empty();
  });
  rig->Run(1.0f);
  EXPECT_TRUE(refused);
  EXPECT_EQ(UsesOf(kShotgun), shotgunAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WeaponProcess,
    ::testing::Values(
        WeaponCase{"Upgrade", kRifle, "Upgrade", "Upgrade", "Upgrade Timer", "weapons_upgrading_process"},
        WeaponCase{"Fuse", kShotgun, "Fuse", "Fuse", "Fuse Timer", "weapons_fusing_process"}),
    [](const auto& info) { return std::string(info.param.name); });


// Two rifles with 90 s on the clock: the common start of the tests below.
class WeaponStart : public MergeScreens {
 protected:
  // Boot is left to the test, since some need a changed seed, and has to come first because the
  // screens are built on its canvas.
  void Fill() {
    OpenWeapons();
    DropInto(*Card(list, kRifle), *weapons->slot1);
    // The card is looked up again: the slot holds a copy, so the list still offers a rifle for the
    // second drop.
    DropInto(*Card(list, kRifle), *weapons->slot2);
    ASSERT_EQ(weapons->CurrentStateKey(), "Upgrade");
  }
  // Converted to int so that comparisons with plain literals do not mix signed and unsigned
  // values.
  int Sent(const char* operation) const { return static_cast<int>(rig->connection->Sent(operation).size()); }
};

TEST_F(WeaponStart, APairWithoutARecipeIsUnavailableAndACardDraggedOutLeavesIdle) {
  Boot();
  OpenWeapons();
  DropInto(*Card(list, kShotgun), *weapons->slot1);
  DropInto(*Card(list, kShotgun), *weapons->slot2);
  EXPECT_EQ(weapons->CurrentStateKey(), "Unavailable") << "no upgrade recipe for the shotgun";
  auto copy = weapons->slot2->Slot();
  EXPECT_EQ(copy->GetComponent<UI_WeaponEntryAttributes>()->CurrentStateKey(), "In Merge");
  // The offset has to end outside both slots, or the card would simply be dropped again.
  rig->Drag(ScreensRig::CentreOf(*copy), engine::Vector2{-900.0f, -300.0f}, 12);
  EXPECT_EQ(weapons->CurrentStateKey(), "Idle");

  // Counted just before the call, so that the comparison concerns this press alone.
  const int before = Sent("ConsumeItem");
  // Called directly, because the idle screen is not in the state that offers an upgrade. It has to
  // log the error and consume nothing.
  weapons->UI_Upgrade("CN");  // one slot empty
  EXPECT_TRUE(rig->logs.Contains(engine::LogLevel::Error, UpgradesController::kEmptySlotsError));
  EXPECT_EQ(Sent("ConsumeItem"), before);
}

// No backend operation gives uses back, so the balance is checked before anything is consumed.
TEST_F(WeaponStart, AStartTheBalanceCannotPayConsumesNothingAndShowsTheInsufficientFundsPopup) {
  // 100 is below the price of 150 that the screen shows for the pair.
  Boot([](services::backend::Json& seed) { seed["StarterGrant"]["VirtualCurrency"]["CN"] = 100; });
  Fill();
  rig->Tap(*ButtonIn(*weapons, "Upgrade"));
  rig->Run(0.5f);
  // Fatal, because the next line reads the first element.
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0], ModularPanelsContainer::Instance()->InsufficientFunding);
  EXPECT_EQ(Sent("ConsumeItem"), 0);
  EXPECT_EQ(Sent("PurchaseItem"), 0);
  EXPECT_EQ(UsesOf(kRifle), 10);
  EXPECT_EQ(weapons->CurrentStateKey(), "Upgrade");
}

TEST_F(WeaponStart, ARecordWriteThatFailsAfterThePaidPurchaseIsRetriedUntilStoredAndASecondTapStartsNothing) {
  Boot();
  Fill();
  // Three failures make the fourth write the first to succeed, which gives the four requests
  // counted below.
  rig->FailNext("UpdateUserData", "ServiceUnavailable", 3);
  rig->Tap(*ButtonIn(*weapons, "Upgrade"));
  weapons->UI_Upgrade("CN");  // pressed again while the first is under way
  rig->Run(0.5f);
  // The purchase has gone through but the record has not, so the screen may show neither the timer
  // nor a new start.
  EXPECT_EQ(weapons->CurrentStateKey(), "Loading");
  EXPECT_TRUE(weapons->HasUnsavedRecord());
  rig->Run(4.0f);
  EXPECT_FALSE(weapons->HasUnsavedRecord());
  EXPECT_EQ(Sent("UpdateUserData"), 4);
  EXPECT_EQ(Sent("PurchaseItem"), 1);
  // One for each rifle. With the single purchase this shows that the second press started nothing,
  // and that a retry repeats the write and not the payment.
  EXPECT_EQ(Sent("ConsumeItem"), 2);
  EXPECT_TRUE(Stored("weapons_upgrading_process"));
  EXPECT_EQ(weapons->CurrentStateKey(), "Upgrade Timer");
}

TEST_F(WeaponStart, TheTimerReadsOfflineWithoutServerTimeAndAFailedGrantKeepsTheRecordForTheNextClaim) {
  Boot();
  Fill();
  rig->Tap(*ButtonIn(*weapons, "Upgrade"));
  rig->Run(0.5f);
  ASSERT_EQ(weapons->CurrentStateKey(), "Upgrade Timer");
  // Raised by hand, so the label is tested without cutting the connection.
  GlobalTimeManager::TimerStateChanged->Invoke(false);
  EXPECT_EQ(Text(weapons->Label_UpgradeTimers), "Offline");

  Pass(61.0);
  rig->Run(1.0f);
  ASSERT_EQ(weapons->CurrentStateKey(), "Claim");
  // Set after the countdown and just before the claim, so that the failure falls on the grant.
  rig->FailNext("ExecuteEntityCloudScript");
  rig->Tap(*ButtonIn(*weapons, "Claim"));
  rig->Tap(*weapons->MergeItemPanel);
  rig->Run(1.0f);
  EXPECT_EQ(weapons->CurrentStateKey(), "Claim");
  EXPECT_TRUE(Stored("weapons_upgrading_process"));
  // The cards stay in their slots as long as the record does.
  EXPECT_TRUE(weapons->component1->TryGet());

  // Taken after the failed claim, so the ten uses gained belong to the second one.
  const int shotgun = UsesOf(kShotgun);
  rig->Tap(*ButtonIn(*weapons, "Claim"));
  rig->Tap(*weapons->MergeItemPanel);
  rig->Run(1.0f);
  EXPECT_EQ(weapons->CurrentStateKey(), "Idle");
  EXPECT_EQ(UsesOf(kShotgun), shotgun + 10);
  EXPECT_FALSE(Stored("weapons_upgrading_process"));
}


// The utility screen: upgrades only, priced in gems; a pair only a fuse recipe names is unavailable, since this
// screen could never claim a utility fuse.
TEST_F(MergeScreens, AUtilityUpgradeRunsToTheClaimAcrossARestartAndAFusePairIsUnavailable) {
  Boot([](services::backend::Json& seed) {
    // The player must own a landmine, and be allowed to use it from level 1, before its card can
    // be dragged.
    seed["StarterGrant"]["Items"].push_back(kLandmine);
    // Taken by reference, as a copy would leave the seed unchanged.
    for (auto& item : seed["Catalogs"][0]["Items"]) {
      if (item["ItemId"] == kLandmine) item["CustomData"]["unlock_level"] = 1;
    }
  });
  OpenUtilities();
  DropInto(*Card(utilityList, kGrenade), *utilities->slot1);
  DropInto(*Card(utilityList, kLandmine), *utilities->slot2);
  EXPECT_EQ(utilities->CurrentStateKey(), "Unavailable");
  // Called directly to show that the method itself refuses the pair, whatever buttons are showing.
  utilities->UI_Fuse("GM");
  rig->Run(0.5f);
  EXPECT_TRUE(rig->connection->Sent("ConsumeItem").empty());

  // Empties the second slot only, and the grenade in the first one serves for the upgrade pair.
  rig->Drag(ScreensRig::CentreOf(*utilities->slot2->Slot()), engine::Vector2{-900.0f, -300.0f}, 12);
  DropInto(*Card(utilityList, kGrenade), *utilities->slot2);
  ASSERT_EQ(utilities->CurrentStateKey(), "Upgrade");
  EXPECT_EQ(Text(utilities->Label_UpgradeGemPrices), "3");
  EXPECT_EQ(Text(utilities->Label_UpgradeTimers), "1m 00s ");
  const int landmines = UsesOf(kLandmine);
  rig->Tap(*ButtonIn(*utilities, "Upgrade"));
  rig->Run(0.5f);
  ASSERT_EQ(utilities->CurrentStateKey(), "Upgrade Timer");
  EXPECT_EQ(UsesOf(kGrenade), 8);
  EXPECT_EQ((*utilities->component1)->CurrentStateKey(), "Timer");

  Boot();
  OpenUtilities();
  EXPECT_EQ(utilities->CurrentStateKey(), "Upgrade Timer");
  // No time passed before the restart, so the whole minute and one second more has to go by here.
  Pass(61.0);
  rig->Run(1.0f);
  ASSERT_EQ(utilities->CurrentStateKey(), "Claim");
  rig->Tap(*ButtonIn(*utilities, "Claim"));
  utilities->UI_Claim();
  rig->Tap(*utilities->MergeItemPanel);
  rig->Run(1.0f);
  // The second press above must not lead to a second request.
  EXPECT_EQ(Grants(), 1);
  EXPECT_EQ(UsesOf(kLandmine), landmines + 10);
  EXPECT_EQ(utilities->CurrentStateKey(), "Idle");
  EXPECT_FALSE(Stored("utilities_upgrading_process"));
}

}  // namespace
}  // namespace menus_test
