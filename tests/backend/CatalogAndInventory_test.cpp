/*
 * Exercises the catalog manager's loads, purchases, container, item and player-data calls against
 * a service in this process. Each test signs a ClientRig in, sends one or more calls, runs frames
 * until they are answered, and then checks what the callbacks heard and what the manager's
 * catalog, inventory and currencies hold. Failures are planted with FailNext after the sign-in,
 * because the sign-in's own loads would otherwise use them up.
 */
#include "backend/PlayFabCatalogAndInventoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/testing/LogCapture.h"
#include "tests/backend/ClientRig.h"

namespace backend_test {
namespace {

using services::backend::ItemInstance;
using services::backend::Json;

constexpr const char* kMain = "main_balance_v1.0";
constexpr const char* kRifle = "tarnvale.weapon.assault_rifle";
constexpr const char* kBox = "tarnvale.container.common";

// Counts instances, not uses: one rifle with 20 uses counts as 1.
int Owned(const std::vector<ItemInstance>& inventory, const std::string& itemId) {
  return static_cast<int>(
      std::count_if(inventory.begin(), inventory.end(), [&](const ItemInstance& i) { return i.ItemId == itemId; }));
}

TEST(CatalogAndInventory, TheCatalogVersionIsTheRunningBuildsEntryThenBalanceVersionOrInDevelopmentBalanceDev) {
  struct Case {
    const char* name;
    bool development;
    std::optional<std::string> entry;  // the running build's balance_version
    std::optional<std::string> balance;
    std::string expected;
  };
  // The third case shows that the build's entry is not enough alone: with "B" present but no
  // balance_version in the title data, the version is still kMain. In the development case both
  // "A" and "B" are there, and "D" from balance_dev is taken.
  const std::vector<Case> cases{
      {"the entry wins", false, "B", "A", "B"},
      {"no entry", false, std::nullopt, "A", "A"},
      {"no balance_version", false, "B", std::nullopt, kMain},
      {"development", true, "B", "A", "D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClientRig rig;
    // The seed and the development switch both have to be in place before SignIn, since the loads
    // it starts choose the version and ask for that catalog.
    rig.EditSeed([&](Json& seed) {
      Json& data = seed["TitleData"];
      data["balance_dev"] = "D";
      data["GameVersionData"] = Json::object();
      if (c.entry)
        data["GameVersionData"][PlayFabTitleManager::RunningApplicationVersion()]["balance_version"] = *c.entry;
      if (c.balance) {
        data["balance_version"] = *c.balance;
      } else {
        // The key is removed outright, so a value in the build's own seed cannot stand in for the
        // missing one.
        data.erase("balance_version");
      }
    });
    ClientRig::Development(c.development, false, false);
    engine::testing::LogCapture log;
    rig.SignIn();
    EXPECT_EQ(*rig.catalog->CatalogVersion, c.expected);
    EXPECT_EQ(*rig.catalog->balanceKey, c.development ? "balance_dev" : "balance_version");
    ASSERT_EQ(rig.connection->Sent("GetCatalogItems").size(), 1u);
    EXPECT_EQ(rig.connection->Sent("GetCatalogItems")[0]["CatalogVersion"], c.expected);
    if (c.expected != kMain) {
      // The service has no such catalog: it stays empty for the run, and the inventory load still follows.
      EXPECT_TRUE(rig.catalog->catalogItemList->empty());
      EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "CatalogNotFound"));
      EXPECT_FALSE(rig.catalog->playerInvintory->empty());
    }
  }
}

TEST(CatalogAndInventory, TheLoadsKeepTheCatalogByVersionAndTheInventoryWithItsCurrencies) {
  ClientRig rig;
  rig.EditSeed([](Json& seed) {
    // A copy, so the main catalog stays as it was. Keeping just its first item lets the size 1
    // below tell "v2" from the main catalog, which has more than ten.
    Json second = seed["Catalogs"][0];
    second["CatalogVersion"] = "v2";
    second["Items"] = Json::array({seed["Catalogs"][0]["Items"][0]});
    second.erase("DropTables");
    seed["Catalogs"].push_back(second);
  });
  rig.SignIn();
  ASSERT_EQ(rig.catalog->catalogItemList->count(kMain), 1u);
  const std::size_t mainItems = rig.catalog->catalogItemList->at(kMain).size();
  EXPECT_GT(mainItems, 10u);
  EXPECT_EQ(Owned(*rig.catalog->playerInvintory, kRifle), 1) << "the starter grant";
  EXPECT_EQ(rig.catalog->playerVirtualCurrencies->find("CN")->second, 1000);

  // The refresh asks for whatever version this field holds at the time and files the answer under
  // that key.
  rig.catalog->CatalogVersion = "v2";
  rig.catalog->RefreshCharacterWeaponsCatalog();
  rig.Run(0.2f);
  ASSERT_EQ(rig.catalog->catalogItemList->size(), 2u);
  EXPECT_EQ(rig.catalog->catalogItemList->at("v2").size(), 1u);
  EXPECT_EQ(rig.catalog->catalogItemList->at(kMain).size(), mainItems) << "other versions stay";
}

// One purchase's outcome never reaches another purchase or read in flight beside it, and each callback is called
// once; a success is reported with the inventory that holds the bought item.
TEST(CatalogAndInventory, EachPurchaseHearsItsOwnOutcomeOnceAfterTheInventoryThatHoldsIt) {
  ClientRig rig;
  rig.SignIn();
  std::vector<std::string> heard;
  std::optional<int> usesAtReport;
  // All four calls are sent before a frame runs, so they are in flight together. The player has
  // 1000 CN: 500 is the rifle's right price, 1 is a wrong one, and 1500 is more than the player
  // has in whatever order the calls are handled. Only the first purchase is charged, which leaves
  // 500.
  rig.catalog->PurchaseItemForThePlayer(kRifle, 500, "CN", kMain, [&](bool ok) {
    heard.push_back(std::string("good ") + (ok ? "true" : "false"));
    // Reading the inventory inside the callback shows that it was refreshed before the success was
    // reported, not some time later.
    for (const ItemInstance& i : *rig.catalog->playerInvintory) {
      if (i.ItemId == kRifle) usesAtReport = i.RemainingUses;
    }
  });
  rig.catalog->RefreshInventory([&](bool ok) { heard.push_back(std::string("read ") + (ok ? "true" : "false")); });
  rig.catalog->PurchaseItemForThePlayer(
      kRifle, 1, "CN", kMain, [&](bool ok) { heard.push_back(std::string("wrong price ") + (ok ? "true" : "false")); });
  rig.catalog->PurchaseItemForThePlayer("tarnvale.bundle.starter", 1500, "CN", kMain, [&](bool ok) {
    heard.push_back(std::string("too dear ") + (ok ? "true" : "false"));
  });
  rig.Run(0.5f);
  // Sorted because the order in which the four finish is not what is tested; a callback called
  // twice would still show as an extra entry.
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"good true", "read true", "too dear false", "wrong price false"}));
  EXPECT_EQ(usesAtReport, 20) << "the bought rifle's uses join the owned one's";
  EXPECT_EQ(rig.catalog->playerVirtualCurrencies->find("CN")->second, 500);
}

TEST(CatalogAndInventory, APurchaseWhoseInventoryReadFailsIsStillReportedOnceAsBought) {
  ClientRig rig;
  rig.SignIn();
  const std::vector<ItemInstance> before = *rig.catalog->playerInvintory;
  std::vector<bool> heard;
  // Hits the inventory read that follows the purchase, as the sign-in's read is already over. The
  // purchase itself went through on the service, so the callback must hear true even though the
  // client's copy does not show the box yet.
  rig.FailNext("GetUserInventory");
  rig.catalog->PurchaseItemForThePlayer(kBox, 400, "CN", kMain, [&](bool ok) { heard.push_back(ok); });
  rig.Run(0.5f);
  EXPECT_EQ(heard, std::vector<bool>{true});
  EXPECT_EQ(Owned(*rig.catalog->playerInvintory, kBox), 0) << "the older inventory stays";
  EXPECT_EQ(rig.catalog->playerInvintory->size(), before.size());
}

TEST(CatalogAndInventory, AnInventoryErrorEndsTheRequestAndReportsFalse) {
  ClientRig rig;
  rig.SignIn();
  int ends = 0;
  // The queue moves on when it hears this event, so a failed load has to raise it as well, or the
  // entries behind it would wait. Subscribing after the sign-in keeps that load's ends out of the
  // count.
  rig.catalog->requesEnd().Subscribe([&](engine::Ref<engine::Object>, EventArgs) { ++ends; });
  std::vector<bool> heard;
  rig.FailNext("GetUserInventory");
  rig.catalog->RefreshInventory([&](bool ok) { heard.push_back(ok); });
  rig.Run(0.2f);
  EXPECT_EQ(heard, std::vector<bool>{false});
  EXPECT_EQ(ends, 1);
}

TEST(CatalogAndInventory, AContainerIsUnlockedAnItemUsedAndPlayerDataWrittenAndReadBack) {
  ClientRig rig;
  rig.SignIn();
  bool bought = false;
  rig.catalog->PurchaseItemForThePlayer(kBox, 400, "CN", kMain, [&](bool ok) { bought = ok; });
  rig.Run(0.3f);
  ASSERT_TRUE(bought);
  // Unlocking and consuming take the id of one owned instance, not the catalog's item id. The
  // lookup reads the current inventory and returns the first match, or an empty string when there
  // is none.
  auto instanceOf = [&](const std::string& itemId) {
    for (const ItemInstance& i : *rig.catalog->playerInvintory) {
      if (i.ItemId == itemId) return i.ItemInstanceId;
    }
    return std::string();
  };

  std::vector<std::string> heard;
  std::optional<int> consumedLeft;
  rig.catalog->UnlockContainerInstance(instanceOf(kBox), kMain, [&](bool ok, const auto& result) {
    heard.push_back(std::string("unlock ") + (ok ? "true" : "false"));
    // The result is only dereferenced on success; on failure it comes empty.
    if (ok) {
      EXPECT_FALSE(result->GrantedItems.empty());
    }
  });
  rig.catalog->ConsumeItem(instanceOf(kRifle), 1, [&](bool ok, const auto& result) {
    heard.push_back(std::string("consume ") + (ok ? "true" : "false"));
    if (ok) consumedLeft = result->RemainingUses;
  });
  rig.catalog->UpdatePlayerTitleData(
      services::backend::Dict<std::string>{{"loot_box_slots", "[1,2]"}}, std::nullopt,
      [&](bool ok) { heard.push_back(std::string("write ") + (ok ? "true" : "false")); });
  // Lets the write finish before the read below asks for it.
  rig.Run(0.3f);
  rig.catalog->GetUpdatePlayerTitleData({"loot_box_slots", "missing"}, [&](const auto& data) {
    heard.push_back("read " + (data.count("loot_box_slots") ? data.find("loot_box_slots")->second.Value : "none"));
  });
  // Sent right behind the read without a run between them. The read still finds "[1,2]" because it
  // is handled first; the read after the next run finds 0 entries.
  rig.catalog->UpdatePlayerTitleData(std::nullopt, std::vector<std::string>{"loot_box_slots"}, [&](bool ok) {
    heard.push_back(std::string("remove ") + (ok ? "true" : "false"));
  });
  rig.Run(0.3f);
  rig.catalog->GetUpdatePlayerTitleData(
      {"loot_box_slots"}, [&](const auto& data) { heard.push_back("read " + std::to_string(data.size())); });
  rig.catalog->GetUserReadOnlyData(
      {"ExpData"}, [&](const auto& data) { heard.push_back("read-only " + std::to_string(data.size())); });
  rig.Run(0.3f);
  // The box's experience went to the read-only "ExpData", which only the service writes.
  EXPECT_EQ(heard, (std::vector<std::string>{"unlock true", "consume true", "write true", "read [1,2]", "remove true",
                                             "read 0", "read-only 1"}));
  // No read follows a use: the next one finds what the answer said.
  rig.catalog->RefreshInventory();
  rig.Run(0.2f);
  // The fresh inventory must show the same number of uses left as the answer to ConsumeItem did.
  for (const ItemInstance& i : *rig.catalog->playerInvintory) {
    if (i.ItemId == kRifle) {
      EXPECT_EQ(i.RemainingUses, consumedLeft);
    }
  }
  EXPECT_EQ(Owned(*rig.catalog->playerInvintory, kBox), 0) << "its one use went with the unlock";
}

// Every call sent at once reports its failure to its own callback, once.
TEST(CatalogAndInventory, EveryFailureReachesItsCallbackOnce) {
  ClientRig rig;
  rig.SignIn();
  // One planted failure for each operation, matching the single call of each below.
  for (const char* op : {"PurchaseItem", "UnlockContainerInstance", "ConsumeItem", "UpdateUserData", "GetUserData",
                         "GetUserReadOnlyData"}) {
    rig.FailNext(op);
  }
  engine::testing::LogCapture log;
  std::vector<std::string> heard;
  auto note = [&](const char* what) {
    // `what` is captured by value because the returned callback outlives this call; `heard`
    // belongs to the test and is shared by reference.
    return [&heard, what](bool ok) { heard.push_back(what + std::string(ok ? " true" : " false")); };
  };
  rig.catalog->PurchaseItemForThePlayer(kRifle, 500, "CN", kMain, note("purchase"));
  // Notes "true" if either the flag or a result is set, so "unlock false" proves that a failure
  // brings neither.
  rig.catalog->UnlockContainerInstance("x", kMain, [&](bool ok, const auto& r) {
    heard.push_back(std::string("unlock ") + (ok || r ? "true" : "false"));
  });
  rig.catalog->ConsumeItem(
      "x", 1, [&](bool ok, const auto& r) { heard.push_back(std::string("consume ") + (ok || r ? "true" : "false")); });
  rig.catalog->UpdatePlayerTitleData(services::backend::Dict<std::string>{{"k", "v"}}, std::nullopt, note("write"));
  // The two read calls have no success flag: a failure arrives as empty data, hence "read 0" and
  // "read-only 0".
  rig.catalog->GetUpdatePlayerTitleData(
      {"k"}, [&](const auto& data) { heard.push_back("read " + std::to_string(data.size())); });
  rig.catalog->GetUserReadOnlyData(
      {"ExpData"}, [&](const auto& data) { heard.push_back("read-only " + std::to_string(data.size())); });
  rig.Run(0.5f);
  // Not sorted, so this also fixes that the failures are reported in the order the calls were
  // sent.
  EXPECT_EQ(heard, (std::vector<std::string>{"purchase false", "unlock false", "consume false", "write false", "read 0",
                                             "read-only 0"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PurchaseItem failed on purpose"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GetUserData failed on purpose"));
}

}  // namespace
}  // namespace backend_test
