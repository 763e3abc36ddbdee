// The loot-box screen against the in-process backend on a clock the test moves: the free box, bought containers
// started, counted down and opened with a reveal of what the backend gave, and bundles opened on sight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/time/GlobalTimeManager.h"
#include "content/menus/LootBoxScreen.h"
#include "engine/math/DateTime.h"
#include "engine/math/TimeSpan.h"
#include "engine/ui/Button.h"
#include "menus/lootbox/LootBoxClaims.h"
#include "menus/lootbox/LootBoxDetails.h"
#include "menus/lootbox/LootBoxSlots.h"
#include "tests/menus/ScreensRig.h"
#include "toolkit/tools/ExtensionMethods.h"

namespace menus_test {
namespace {

// Plays the loot-box screen from sign-in to reveal, with the backend and the device clock both
// reading one date that the tests move by hand. Boot edits the seed, builds and shows the screen,
// signs in and then initializes the time manager; every test calls it before touching a widget.
// Purchases go through the data manager and taps through the rig, and the results are read from
// the slots' state keys, the reveal's lines and the requests the connection has sent. Checking the
// requests shows what was asked of the backend even when the screen looks the same.
constexpr const char* kCommonBox = "tarnvale.container.common";
constexpr const char* kFreeBox = "tarnvale.container.free";
constexpr const char* kStarter = "tarnvale.bundle.starter";

class LootBoxScreenTest : public ::testing::Test {
 protected:
  LootBoxScreenTest() { rig.service->SetClock([this] { return now; }); }

  // The screen is open from the start, as the claim manager lives from the menu's start.
  void Boot() {
    // A box that always gives the same: one shotgun stack besides its currency and experience.
    rig.EditSeed([](services::backend::Json& seed) {
      for (auto& item : seed["Catalogs"][0]["Items"]) {
        // With a single possible result the reveal's lines can be compared exactly. The free box's
        // table is emptied instead, which leaves only the contents it gives besides the table.
        if (item["ItemId"] == kCommonBox) item["Container"]["ResultTableContents"] = {"dt.weapon.rare"};
        if (item["ItemId"] == kFreeBox) item["Container"]["ResultTableContents"] = services::backend::Json::array();
      }
    });
    // Device and backend read the same date, so moving it never sets the two clocks apart.
    GlobalTimeManager::SetDeviceClock([this] { return now.ToFileTimeUtc(); });
    screen = content::menus::BuildLootBoxScreen(rig.canvas->transform());
    screen.slots->gameObject().SetActive(true);
    // Server time from the backend's clock alone (see the merge screens' test).
    GlobalTimeManager::Initialized = true;
    rig.SignInWithEconomy();
    GlobalTimeManager::Initialized = false;
    GlobalTimeManager::Initialize();
    rig.Run(1.0f);
  }

  // Jumps the date by any span but runs only 1.5 seconds of frames, enough for the screen to
  // notice the new time. Hours of countdown cost no more than a second.
  void Pass(double seconds) {
    now = now.AddSeconds(seconds);
    rig.Run(1.5f);
  }

  int FreeBoxRequests() const {
    int n = 0;
    // Other cloud functions travel under the same operation, so the function's name has to be
    // compared as well. Refused requests count too, since this reads what was sent.
    for (const auto& body : rig.connection->Sent("ExecuteEntityCloudScript")) {
      if (body.value("FunctionName", "") == "GrantFreeLootBox") ++n;
    }
    return n;
  }

  // The callback sets the local flag during the half-second run, so the answer must arrive within
  // it. A failed ASSERT_TRUE leaves only this helper; the calling test goes on.
  void Buy(const char* id, int price, const char* currency) {
    bool ok = false;
    rig.data->PurchaseItemForThePlayer(id, price, currency, rig.data->CatalogVersion(),
                                       [&](bool success, const auto&) { ok = success; });
    rig.Run(0.5f);
    ASSERT_TRUE(ok) << id;
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& line : *screen.reveal->m_Entries) out.push_back(line->LabelText->text);
    return out;
  }

  void TapReveal() { rig.Tap(*screen.reveal->m_LootboxClaimPanel->GetComponent<engine::Button>()); }

  // Expected texts go through the toolkit's formatter, so the tests pin the seconds left and not
  // the layout of the digits.
  static std::string Timer(double seconds) {
    return HalvernTools::ExtensionMethods::ToTimerFormat(engine::TimeSpan::FromSeconds(seconds));
  }

  // Declared before the rig, hence built before it and destroyed after it, because the backend's
  // clock reads this member.
  engine::DateTime now{2024, 5, 1, 12, 0, 0, engine::DateTimeKind::Utc};
  ScreensRig rig;
  content::menus::LootBoxScreen screen;
};

TEST_F(LootBoxScreenTest, TheFreeBoxIsGrantedOnceCountsDownFromItsGrantAndIsOpenedForANewOne) {
  Boot();
  EXPECT_EQ(FreeBoxRequests(), 1) << "one request however many notices arrive before it lands";
  auto free = screen.slots->m_FreeEntry;
  ASSERT_TRUE(free->HasData());
  EXPECT_EQ(free->Data().itemID, kFreeBox);
  EXPECT_EQ(free->CurrentStateKey(), "Timer_RV");

  Pass(600.0);
  // Four hours are 14400 seconds; after 600 of them 13800 remain, which is 3 hours 50 minutes.
  EXPECT_EQ(free->Label_Timers[0]->text, Timer(4 * 3600 - 600));
  rig.Tap(*free);
  EXPECT_EQ(free->CurrentStateKey(), "Timer_RV") << "a box counting down ignores taps";

  Pass(4 * 3600.0);
  ASSERT_EQ(free->CurrentStateKey(), "Claim");
  // Kept before the tap, because the same entry widget goes on to show the next free box.
  const std::string opened = free->Data().itemInstanceID;
  rig.Tap(*free);
  rig.Run(1.0f);
  ASSERT_TRUE(screen.reveal->IsShowing());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"+10", "+10", "+25"})) << "the rifle, the experience, the cash";
  EXPECT_TRUE(rig.connection->Sent("UpdateUserData").empty()) << "the free box keeps no unlock record";

  // The next free box follows the opened one and counts from its own grant.
  EXPECT_EQ(FreeBoxRequests(), 2);
  ASSERT_TRUE(free->HasData());
  EXPECT_NE(free->Data().itemInstanceID, opened);
  EXPECT_EQ(free->CurrentStateKey(), "Timer_RV");
}

TEST_F(LootBoxScreenTest, BoughtContainersWaitInLineAndTheFirstIsStartedOnKnownServerTimeCountedDownAndRevealed) {
  Boot();
  Buy(kCommonBox, 400, "CN");
  // The minute between purchases gives each container its own purchase date, without which "oldest
  // first" would have no definite order.
  Pass(60.0);
  Buy(kCommonBox, 5, "GM");
  Pass(60.0);
  Buy(kCommonBox, 5, "GM");
  rig.Run(0.5f);
  auto& slots = screen.slots->m_Entries;
  ASSERT_EQ(slots.size(), 4u);
  EXPECT_EQ(slots[0]->CurrentStateKey(), "Start");
  // A container not yet started shows its full hour, although two minutes have passed since it was
  // bought.
  EXPECT_EQ(slots[0]->Label_Timers[0]->text, Timer(3600));
  EXPECT_EQ(slots[1]->CurrentStateKey(), "Waiting");
  EXPECT_EQ(slots[2]->CurrentStateKey(), "Waiting");
  EXPECT_EQ(slots[3]->CurrentStateKey(), "Unavailable");
  EXPECT_LT(slots[0]->Data().purchaseDate, slots[1]->Data().purchaseDate) << "the oldest first";

  // Before the server's time is known the start waits: a placeholder date would open the box at once.
  const std::size_t writes = rig.connection->Sent("UpdateUserData").size();
  *GlobalTimeManager::serverTimeDownloaded = false;
  rig.Tap(*slots[0]);
  rig.Run(2.0f);
  // The tap is remembered but nothing is written: the slot stays in Loading until the flag below
  // turns true, and then exactly one write follows without another tap.
  EXPECT_EQ(rig.connection->Sent("UpdateUserData").size(), writes);
  EXPECT_EQ(slots[0]->CurrentStateKey(), "Loading");
  *GlobalTimeManager::serverTimeDownloaded = true;
  rig.Run(1.5f);
  const auto sent = rig.connection->Sent("UpdateUserData");
  ASSERT_EQ(sent.size(), writes + 1);
  const std::string key = "lb_open_time_" + slots[0]->Data().itemInstanceID;
  // The unlock record is keyed by the item instance, so equal boxes keep separate times. Its value
  // is the start date as file time in decimal text, and equals now because the clock has not moved
  // since the tap.
  EXPECT_EQ(sent.back()["Data"][key], std::to_string(now.ToFileTimeUtc()));
  EXPECT_EQ(slots[0]->CurrentStateKey(), "Timer_Gems");

  // One second past the 3600 of the countdown.
  Pass(3601.0);
  ASSERT_EQ(slots[0]->CurrentStateKey(), "Claim");
  const int cash = rig.data->PlayerVirtualCurrenciesData()->playerVirtualCurrencies["CN"];
  rig.Tap(*slots[0]);
  rig.Run(1.0f);
  ASSERT_TRUE(screen.reveal->IsShowing());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"+10", "+20", "+50"})) << "the shotgun, the experience, the cash";
  EXPECT_EQ(rig.data->PlayerVirtualCurrenciesData()->playerVirtualCurrencies["CN"], cash + 50);
  // Opening the container also removes its unlock record, under the key written at the start.
  EXPECT_EQ(rig.connection->Sent("UpdateUserData").back()["KeysToRemove"][0], key);

  TapReveal();  // opens the box
  EXPECT_TRUE(screen.reveal->IsShowing());
  TapReveal();  // dismisses it
  EXPECT_FALSE(screen.reveal->IsShowing());
  // The next container moves up and out of waiting.
  EXPECT_EQ(slots[0]->CurrentStateKey(), "Start");
  EXPECT_EQ(slots[1]->CurrentStateKey(), "Waiting");
  EXPECT_EQ(slots[2]->CurrentStateKey(), "Unavailable");
}

TEST_F(LootBoxScreenTest, AnOwnedBundleIsOpenedOnceOnSightAndRevealsWhatItHeld) {
  Boot();
  Buy(kStarter, 30, "GM");
  rig.data->GetInventoryData();  // more loads before the consumption is read back
  rig.Run(1.0f);
  // Several inventory loads can show the same bundle before its consumption is known, yet only one
  // request may go out.
  EXPECT_EQ(rig.connection->Sent("ConsumeItem").size(), 1u);
  ASSERT_TRUE(screen.reveal->IsShowing());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"+1", "+1", "+1", "+500"}));
}


TEST_F(LootBoxScreenTest, AStoreButtonShowsItsBoxOddsAndPriceAndItsPurchaseFillsTheFirstSlot) {
  Boot();
  auto details = screen.details;
  ASSERT_EQ(screen.store.size(), 3u);
  rig.Tap(*screen.store[0]);
  ASSERT_TRUE(details->TogeleableObject[0]->activeSelf());
  EXPECT_EQ(details->curruntItemId.itemID, kCommonBox);
  EXPECT_EQ(details->boxClass->text, "common I");
  EXPECT_EQ(details->itemCount->text, "3 Items");
  // The three rarity counts add up to the total above: 2 + 1 + 0 = 3.
  EXPECT_EQ(details->commonItemCount->text, "2");
  EXPECT_EQ(details->rareItemCount->text, "1");
  EXPECT_EQ(details->legendaryItemCount->text, "0");
  EXPECT_EQ(details->LootBoxPrice->text, "400") << "cash before gems";

  const int cash = rig.data->PlayerVirtualCurrenciesData()->playerVirtualCurrencies["CN"];
  rig.Tap(*details->purchaseItemPlayFabButton->TryGet());
  rig.Run(1.0f);
  EXPECT_EQ(rig.data->PlayerVirtualCurrenciesData()->playerVirtualCurrencies["CN"], cash - 400);
  // The free box has an entry of its own, so the first bought container lands in slot 0 and, with
  // none ahead of it, can be started at once.
  EXPECT_EQ(screen.slots->m_Entries[0]->Data().itemID, kCommonBox);
  EXPECT_EQ(screen.slots->m_Entries[0]->CurrentStateKey(), "Start");

  rig.Tap(*screen.store[2]);
  EXPECT_EQ(details->boxClass->text, "legendary III");
  EXPECT_EQ(details->LootBoxPrice->text, "50");
  screen.slots->gameObject().SetActive(false);
  EXPECT_FALSE(details->TogeleableObject[0]->activeSelf()) << "hidden with the screen";
}


TEST_F(LootBoxScreenTest, ASecondRevealWaitsAQuarterSecondAfterTheFirstIsDismissed) {
  Boot();
  Buy(kStarter, 30, "GM");
  Buy("tarnvale.bundle.converter.1", 10, "GM");
  ASSERT_TRUE(screen.reveal->IsShowing());
  // The reveal on show is not counted; the queue holds only the second bundle.
  EXPECT_EQ(screen.reveal->m_Queue->size(), 1u);
  TapReveal();
  TapReveal();
  EXPECT_FALSE(screen.reveal->IsShowing());
  // 0.2 seconds falls short of the quarter second, and the 0.1 added below brings the total to
  // 0.3, just past it.
  rig.Run(0.2f);
  EXPECT_FALSE(screen.reveal->IsShowing());
  rig.Run(0.1f);
  EXPECT_TRUE(screen.reveal->IsShowing());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"+1000"})) << "the second bundle's cash";
  EXPECT_TRUE(screen.reveal->m_Queue->empty());
}

// A refused grant brings a reload and a new notice; the manager stops asking after a few refusals in a row.
TEST_F(LootBoxScreenTest, AFreeBoxGrantThatKeepsFailingIsNotAskedForWithoutEnd) {
  // Set before Boot, since the first request goes out there. A hundred refusals outlast the
  // requests of this test, so no grant can succeed by running out of them.
  rig.FailNext("ExecuteEntityCloudScript", "ServiceUnavailable", 100);
  Boot();
  for (int i = 0; i < 5; ++i) {
    rig.data->GetInventoryData();
    rig.Run(0.5f);
  }
  // Each of the five loads gives the manager another occasion to ask, so the count stays at the
  // limit only if it really stops.
  EXPECT_EQ(FreeBoxRequests(), LootBoxClaimManager::kMaxFreeBoxAttempts);
  EXPECT_FALSE(screen.slots->m_FreeEntry->HasData());
}

}  // namespace
}  // namespace menus_test
