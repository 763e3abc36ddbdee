/*
 * Follows the economy data from the backend's answers to the caches the screens read, and from
 * experience totals to ranks. EconomyRig records each cache notice, so tests can check what was
 * announced, in which order and with which object. Most economy tests sign in, clear the notices,
 * start one operation and call Run, then compare cache pointers and request counts with values
 * taken beforehand. The rank tests call PlayerRankAndExp directly where title data plays no part.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/shared/GameSharedData.h"
#include "backend/GameDataManager.h"
#include "backend/PlayerRankAndExp.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/backend/EconomyRig.h"

namespace backend_test {
namespace {

using services::backend::ItemInstance;
using services::backend::Json;
using Tarnvale::DataManagement::InventoryData;
using Tarnvale::DataManagement::MainCatalogue;

constexpr const char* kMain = "main_balance_v1.0";
constexpr const char* kRifle = "tarnvale.weapon.assault_rifle";
constexpr const char* kShotgun = "tarnvale.weapon.shotgun";
constexpr const char* kFreeBox = "tarnvale.container.free";
constexpr const char* kStarter = "tarnvale.bundle.starter";
constexpr const char* kConverter = "tarnvale.bundle.converter.1";
constexpr const char* kProcessUtility = "tarnvale.process.utility.1";

// Keys come out in the container's own iteration order, so comparing the result checks order as
// well as content.
std::vector<std::string> Keys(const auto& dict) {
  std::vector<std::string> out;
  for (const auto& [key, value] : dict) out.push_back(key);
  return out;
}

TEST(Economy, AfterSignInTheCatalogueTheInventoryAndTheCurrenciesAreAnnouncedOnceEachInThatOrder) {
  EconomyRig rig;
  rig.SignInWithEconomy();
  EXPECT_EQ(rig.Heard(), (std::vector<std::string>{"catalogue true", "inventory true", "currencies true"}));
  ASSERT_TRUE(rig.data->MainCatalogue());
  ASSERT_TRUE(rig.data->InventoryData());
  ASSERT_TRUE(rig.data->PlayerVirtualCurrenciesData());
  // The notice carries the very object the manager now holds, not a copy, so a listener may use
  // either.
  EXPECT_EQ(rig.notices[0].database, rig.data->MainCatalogue());
  EXPECT_EQ(rig.notices[1].database, rig.data->InventoryData());

  MainCatalogue& catalogue = *rig.data->MainCatalogue();
  EXPECT_EQ(Keys(catalogue.weaponIDs), (std::vector<std::string>{kRifle, kShotgun})) << "catalog order";
  EXPECT_EQ(catalogue.weaponIDs.find(kRifle)->second.class_, "common");
  EXPECT_GT(catalogue.weaponIDs.find(kRifle)->second.private_ammo_count, 0.0f);
  EXPECT_EQ(catalogue.weaponIDs.find(kRifle)->second.consumableData.UsageCount, 10u);
  // One item may sit under several tags; FindItem prefers the earlier kind.
  EXPECT_EQ(catalogue.lootboxIDs.count(kConverter), 1u);
  EXPECT_EQ(catalogue.gemConverterIDs.count(kConverter), 1u);
  EXPECT_NE(dynamic_cast<LootBoxDataObject*>(catalogue.FindItem(kConverter)), nullptr);
  EXPECT_EQ(catalogue.utilityIDs.count(kProcessUtility), 1u);
  EXPECT_NE(dynamic_cast<UtilityDataObject*>(catalogue.FindItem(kProcessUtility)), nullptr);
  EXPECT_EQ(catalogue.FindItem("tarnvale.weapon.none"), nullptr);
  const LootBoxDataObject& box = catalogue.lootboxIDs.find(kFreeBox)->second;
  // A container lists its contents as plain ids, while the bundle below counts them per id.
  // Entries starting with "dt." are kept as they stand, not resolved into items.
  EXPECT_EQ(box.containerContents, (std::vector<std::string>{kRifle, "dt.common"}));
  EXPECT_EQ(box.CustomData.at("odds"), "2x Common") << "the raw custom data";
  EXPECT_EQ(box.CustomData.at("wait_time"), "14400");
  EXPECT_EQ(catalogue.lootboxIDs.find(kStarter)->second.bundleContents,
            (std::map<std::string, std::int32_t>{{kRifle, 1}, {"dt.rare", 1}, {"tarnvale.utility.grenade", 1}}));

  InventoryData& inventory = *rig.data->InventoryData();
  EXPECT_EQ(Keys(inventory.ownedWeaponIDs), (std::vector<std::string>{kRifle, kShotgun}));
  ASSERT_EQ(inventory.WeaponDatas().size(), 2u);
  const WeaponDataObject& owned = inventory.WeaponDatas()[0];
  // Owned records come from two sources: the instance id and remaining uses from the inventory
  // answer, the class from the catalogue.
  EXPECT_EQ(owned.itemInstanceID, rig.InstanceOf(kRifle));
  EXPECT_EQ(owned.remainingUses, 10);
  EXPECT_EQ(owned.class_, "common") << "copied through the record's JSON form";
  EXPECT_TRUE(owned.virtualCurrencyPrices.empty()) << "prices stay in the catalogue";
  EXPECT_EQ(inventory.PlayerSkinDatas().size(), 1u);
  EXPECT_EQ(inventory.UtilityDatas().size(), 1u);
  // With nothing in process the id is empty and the lookup gives null, so callers have to check
  // before using the result.
  EXPECT_TRUE(inventory.currentProcessWeaponID.empty());
  EXPECT_EQ(inventory.ProcessWeaponData(), nullptr);
  EXPECT_EQ(rig.data->PlayerVirtualCurrenciesData()->playerVirtualCurrencies.find("GM")->second, 50);

  // A new account has no record yet: rank 0. The match formula comes from title data.
  EXPECT_TRUE(*PlayerRankAndExp::m_Initialized);
  EXPECT_EQ(rig.data->GetPlayerRank(), 0);
  ASSERT_TRUE(*GameSharedData::MatchExpFormulaData);
  EXPECT_EQ(**GameSharedData::MatchExpFormulaData, (MatchExpFormulaData{100, 40, 10}));
}

TEST(Economy, APurchaseIsHeardWithTheOldCacheThenTheCacheIsRebuiltFromItsReport) {
  EconomyRig rig;
  rig.SignInWithEconomy();
  rig.notices.clear();
  // Holding the old cache lets the test tell by pointer whether it was replaced or merely kept.
  const auto before = rig.data->InventoryData();
  const std::size_t reads = rig.connection->Sent("GetUserInventory").size();
  std::vector<bool> heard;
  rig.data->PurchaseItemForThePlayer(kStarter, [&](bool ok, const GameDataManager::Inventory& instances) {
    heard.push_back(ok);
    // While the callback runs the manager still holds the old cache. Code that needs the bought
    // items at this point must use the instances passed in.
    EXPECT_EQ(rig.data->InventoryData(), before) << "the caller hears first";
    EXPECT_FALSE(instances.empty());
  });
  rig.Run(0.5f);
  EXPECT_EQ(heard, std::vector<bool>{true});
  // The first authored price, which is not the first by code.
  ASSERT_EQ(rig.connection->Sent("PurchaseItem").size(), 1u);
  // The caller names no price or currency; the manager takes both from the catalogue.
  EXPECT_EQ(rig.connection->Sent("PurchaseItem")[0]["VirtualCurrency"], "GM");
  EXPECT_EQ(rig.connection->Sent("PurchaseItem")[0]["Price"], 30);
  EXPECT_EQ(rig.Heard(), (std::vector<std::string>{"inventory true", "currencies true"}));
  EXPECT_NE(rig.data->InventoryData(), before);
  // The purchase already brings back an inventory, and the cache is rebuilt from that. A second
  // read here would mean that the manager had asked again on its own.
  EXPECT_EQ(rig.connection->Sent("GetUserInventory").size(), reads + 1) << "only the catalog client's own read";
  // The seeded 50 less the price of 30.
  EXPECT_EQ(rig.data->PlayerVirtualCurrenciesData()->playerVirtualCurrencies.find("GM")->second, 20);

  heard.clear();
  // No Run follows: the refusal arrives inside the call, and the count of purchase requests stays
  // at 1.
  rig.data->PurchaseItemForThePlayer("tarnvale.weapon.none", [&](bool ok, const auto&) { heard.push_back(ok); });
  EXPECT_EQ(heard, std::vector<bool>{false}) << "an unknown item is refused at once";
  EXPECT_EQ(rig.connection->Sent("PurchaseItem").size(), 1u);
}

TEST(Economy, GrantsFreeBoxesAndUnlocksReadTheInventoryAgainAfterTheCallerAConsumptionDoesNot) {
  EconomyRig rig;
  rig.SignInWithEconomy();
  struct Step {
    const char* name;
    std::function<void(std::function<void()>)> run;  // calls its argument from the operation's callback
    bool refreshes;
  };
  // The steps share one account and run in this order, so each starts from the inventory its
  // predecessors left. Their inner callbacks copy "heard" because they fire during Run, after the
  // step function has returned.
  const std::vector<Step> steps{
      {"grant", [&](auto heard) { rig.data->GrantItem("tarnvale.utility.landmine", [=](const auto&) { heard(); }); },
       true},
      {"free box", [&](auto heard) { rig.data->GrantFreeLootBox([=](const auto&) { heard(); }); }, true},
      {"unlock", [&](auto heard) {
         // The instance id is looked up when the step runs, not when the table is built, so it
         // comes from the inventory as it is by then.
         rig.data->UnlockContainer(rig.InstanceOf(kFreeBox), kMain, [=](bool ok, const auto&) {
           EXPECT_TRUE(ok);
           heard();
         });
       }, true},
      {"failed unlock", [&](auto heard) {
         // A refused unlock still triggers the re-read, so the refresh must not be tied to
         // success.
         rig.data->UnlockContainer("no-such-instance", kMain, [=](bool ok, const auto&) {
           EXPECT_FALSE(ok);
           heard();
         });
       }, true},
      {"consume", [&](auto heard) {
         // Using up one charge is reported to the caller only. The cached remaining uses are not
         // renewed by it.
         rig.data->ConsumeItem(rig.InstanceOf(kRifle), 1, [=](bool ok, const auto&) {
           EXPECT_TRUE(ok);
           heard();
         });
       }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    rig.notices.clear();
    // Counts are taken anew for each step because the connection's record keeps growing across the
    // steps.
    const std::size_t reads = rig.connection->Sent("GetUserInventory").size();
    const std::size_t expReads = rig.connection->Sent("GetUserReadOnlyData").size();
    bool called = false;
    step.run([&] {
      called = true;
      // Checked inside the callback: neither a notice nor a new inventory request may exist yet,
      // which pins the refresh to after the caller's turn.
      EXPECT_TRUE(rig.notices.empty()) << "the caller hears first";
      EXPECT_EQ(rig.connection->Sent("GetUserInventory").size(), reads);
    });
    rig.Run(0.5f);
    EXPECT_TRUE(called);
    if (step.refreshes) {
      EXPECT_EQ(rig.Heard(), (std::vector<std::string>{"inventory true", "currencies true"}));
      EXPECT_EQ(rig.connection->Sent("GetUserInventory").size(), reads + 1);
      EXPECT_EQ(rig.connection->Sent("GetUserReadOnlyData").size(), expReads + 1) << "the experience is read first";
    } else {
      EXPECT_TRUE(rig.notices.empty());
      EXPECT_EQ(rig.connection->Sent("GetUserInventory").size(), reads);
    }
  }
  // The unlocked free box gave its experience; the rank follows the title-data formula.
  const ExpData exp = rig.data->GetPlayerExp();
  // 10 points are below the 100 that rank 1 lasts, so the rank is 1 and not the 0 of an account
  // without a record.
  EXPECT_EQ(exp.totalExp, 10);
  EXPECT_EQ(exp.rank, 1);
  EXPECT_EQ(exp.nextRankExp, 100);
}

// A failed read is not an empty inventory: the screens would clear the loadout and ask for a free box again.
TEST(Economy, AFailedInventoryReadKeepsTheCacheAndIsAnnouncedAsAFailure) {
  EconomyRig rig;
  rig.SignInWithEconomy();
  rig.notices.clear();
  const auto held = rig.data->InventoryData();
  const auto currencies = rig.data->PlayerVirtualCurrenciesData();
  rig.FailNext("GetUserInventory");
  rig.data->GetInventoryData();
  rig.Run(0.3f);
  ASSERT_EQ(rig.Heard(), std::vector<std::string>{"inventory false"});
  // The failure notice still carries the held cache, so a listener that ignores the flag sees the
  // old items rather than an empty list.
  EXPECT_EQ(rig.notices[0].database, held);
  EXPECT_EQ(rig.data->InventoryData(), held);
  EXPECT_EQ(held->WeaponDatas().size(), 2u);
  // The currencies arrive with the inventory answer, so a failed read leaves them alone and sends
  // no notice for them.
  EXPECT_EQ(rig.data->PlayerVirtualCurrenciesData(), currencies);

  // The injected failure is used up by now. This read succeeds, which shows that a failure does
  // not block later refreshes.
  rig.data->GetInventoryData();
  rig.Run(0.3f);
  EXPECT_EQ(rig.Heard(), (std::vector<std::string>{"inventory false", "inventory true", "currencies true"}));
  EXPECT_EQ(rig.data->InventoryData()->WeaponDatas().size(), 2u);
}

TEST(Economy, AFailedFirstInventoryReadAnnouncesAnEmptyInventoryThatIsNotKept) {
  EconomyRig rig;
  rig.FailNext("GetUserInventory");  // the manager's read leaves before the queued one
  rig.SignInWithEconomy();
  // No currency notice follows the failed read, unlike after a good one.
  ASSERT_EQ(rig.Heard(), (std::vector<std::string>{"catalogue true", "inventory false"}));
  const auto& announced = std::dynamic_pointer_cast<InventoryData>(rig.notices[1].database);
  ASSERT_TRUE(announced);
  EXPECT_TRUE(announced->WeaponDatas().empty());
  // The announced empty inventory is a stand-alone object. The manager keeps none, so "not read
  // yet" stays distinct from "owns nothing".
  EXPECT_FALSE(rig.data->InventoryData());
  EXPECT_FALSE(rig.data->PlayerVirtualCurrenciesData());
}

TEST(Economy, AFailedExperienceReadKeepsTheExperienceAndRaisesNothing) {
  EconomyRig rig;
  rig.SignInWithEconomy();
  // A consistent record for a base of 100: rank 2 starts at 100 and lasts 200, so a total of 250
  // is 150 into it.
  const ExpData known{250, 150, 200, 2};
  PlayerRankAndExp::SetRankAndExp(known);
  // Subscribed after the record was set, so that setting it is not counted as an update.
  std::vector<ExpData> raised;
  PlayerRankAndExp::OnPlayerRankAndExpUpdate->Subscribe([&](ExpData e) { raised.push_back(e); });
  rig.FailNext("GetUserReadOnlyData");
  rig.data->GetInventoryData();
  rig.Run(0.3f);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(rig.data->GetPlayerExp(), known);
  EXPECT_EQ(rig.Heard().back(), "currencies true") << "the inventory read goes on";

  // A good read without a record is rank 0, not an error.
  rig.data->GetInventoryData();
  rig.Run(0.3f);
  ASSERT_EQ(raised.size(), 1u);
  // The default record replaces the known one: a successful read without a record overwrites,
  // while a failed read does not.
  EXPECT_EQ(raised[0], ExpData{});
}

TEST(Economy, TheCatalogueIsBuiltOnceOnTheFirstEndOfRequestThatFindsACatalog) {
  EconomyRig rig;
  // Set up by hand instead of through SignInWithEconomy, because the test has to step in while
  // signing in is still under way.
  rig.data = engine::GameObject::Create("GameDataManager")->AddComponent<GameDataManager>();
  rig.Start();
  rig.Run(0.05f);
  // An end of request before the catalog has arrived builds nothing.
  rig.catalog->requesEnd().Invoke(engine::Ref<engine::Object>(rig.catalog.TryGet()), EventArgs{});
  EXPECT_FALSE(rig.data->MainCatalogue());
  rig.Run(1.0f);
  ASSERT_TRUE(rig.data->MainCatalogue());
  const auto first = rig.data->MainCatalogue();
  rig.catalog->RefreshCharacterWeaponsCatalog();
  rig.Run(0.3f);
  // Same pointer after a refresh: records handed out from the first catalogue stay in use, and no
  // second notice goes out.
  EXPECT_EQ(rig.data->MainCatalogue(), first);
  const std::vector<std::string> heard = rig.Heard();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), "catalogue true");
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "catalogue true"), 1);
}

// The adapter on answers the service cannot give: repeated instances, overlapping tags, nested custom data.
TEST(Economy, TheAdapterFilesInstancesOnceByTagInAnswerOrder) {
  EconomyRig rig;
  rig.SignInWithEconomy();
  // A reference into the catalog client's own list, so the items added below are what the adapter
  // reads next.
  auto& items = (*rig.catalog->catalogItemList)[kMain];
  services::backend::CatalogItem nested;
  nested.ItemId = "tarnvale.container.nested";
  // "odds" is an object rather than a plain value, so the raw map is given up as a whole, yet the
  // typed fields are still read and the class is "rare".
  nested.CustomData = R"({"class":"rare","wait_time":60,"odds":{"common":1}})";
  items.push_back(nested);
  services::backend::CatalogItem broken;
  broken.ItemId = "tarnvale.container.broken";
  // Text that does not parse at all drops the item from the catalogue, a harsher result than for
  // the nested one.
  broken.CustomData = "not json";
  items.push_back(broken);
  engine::testing::LogCapture log;
  // Called directly because the end of a request builds the catalogue only once and would ignore
  // the added items.
  rig.data->GetMainCatalogueData();
  MainCatalogue& catalogue = *rig.data->MainCatalogue();
  ASSERT_EQ(catalogue.lootboxIDs.count("tarnvale.container.nested"), 1u) << "kept without its raw map";
  EXPECT_EQ(catalogue.lootboxIDs.find("tarnvale.container.nested")->second.class_, "rare");
  EXPECT_TRUE(catalogue.lootboxIDs.find("tarnvale.container.nested")->second.CustomData.empty());
  EXPECT_EQ(catalogue.lootboxIDs.count("tarnvale.container.broken"), 0u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not a plain value"));

  auto instance = [](const std::string& item, const std::string& id) {
    ItemInstance i;
    i.ItemId = item;
    i.ItemInstanceId = id;
    i.RemainingUses = 3;
    return i;
  };
  // Eight instances: "r1" appears twice, "u1" has no catalogue entry, and the second rifle comes
  // after the shotgun to show how instances are grouped.
  std::vector<ItemInstance> answer{instance(kRifle, "r1"), instance(kShotgun, "s1"), instance(kRifle, "r2"),
                                   instance(kRifle, "r1"), instance(kProcessUtility, "p1"),
                                   instance(kConverter, "c1"), instance("tarnvale.weapon.unknown", "u1"),
                                   instance(kStarter, "b1")};
  // Refers to the starter bundle, which therefore has to stay last in the list. Its three equal
  // ids are folded into one entry with a count of 3.
  answer.back().BundleContents = std::vector<std::string>{kRifle, kRifle, kRifle};
  rig.notices.clear();
  // Hands the made-up answer straight to the controller's callback, so no request is involved.
  rig.data->gameObject().GetComponent<PlayefabDataController>()->GetInventoryCallback(true, answer);
  ASSERT_EQ(rig.Heard(), (std::vector<std::string>{"inventory true", "currencies true"}));
  InventoryData& inventory = *rig.data->InventoryData();
  std::vector<std::string> weapons;
  for (const WeaponDataObject& w : inventory.WeaponDatas()) weapons.push_back(w.itemInstanceID);
  // Weapons are grouped by item id, in the order the ids first appear, so "r2" moves ahead of
  // "s1". The repeated "r1" is filed once.
  EXPECT_EQ(weapons, (std::vector<std::string>{"r1", "r2", "s1"}));
  EXPECT_EQ(inventory.ownedUtilityIDs.count(kProcessUtility), 1u) << "a process utility is a utility too";
  EXPECT_EQ(inventory.currentProcessUtilityID, kProcessUtility);
  ASSERT_NE(inventory.ProcessUtilityData(), nullptr);
  EXPECT_EQ(inventory.ProcessUtilityData()->itemInstanceID, "p1") << "written onto the catalogue's record";
  EXPECT_EQ(inventory.ownedLootBoxIDs.count(kConverter), 1u);
  EXPECT_EQ(inventory.ownedLootBoxIDs.find(kStarter)->second.find("b1")->second.bundleContents,
            (std::map<std::string, std::int32_t>{{kRifle, 3}}));
  // Three weapons, one utility and two loot boxes, the converter and the starter, make 6.
  EXPECT_EQ(inventory.WeaponDatas().size() + inventory.UtilityDatas().size() + inventory.LootBoxDatas().size(), 6u)
      << "the unknown item is left out";
}

// Rank n lasts n times the base, so it begins at base * n * (n - 1) / 2. With a base of 100, rank
// 2 begins at 100 and rank 3 at 300.
TEST(RankAndExp, EachRankLastsItsNumberTimesTheBase) {
  struct Case {
    std::int64_t total;
    std::int64_t base;
    ExpData expected;
  };
  // Expected values read total, experience within the rank, length of the rank, rank. A total of
  // 299 is 199 into rank 2, and one more point opens rank 3 at 0. A negative total stays in rank 1
  // with its value unchanged. A base of 0 or below gives the same result as 100.
  const std::vector<Case> cases{
      {0, 100, {0, 0, 100, 1}},        {99, 100, {99, 99, 100, 1}},    {100, 100, {100, 0, 200, 2}},
      {299, 100, {299, 199, 200, 2}},  {300, 100, {300, 0, 300, 3}},   {-5, 100, {-5, -5, 100, 1}},
      {100, 0, {100, 0, 200, 2}},      {100, -7, {100, 0, 200, 2}},  // no usable base: the default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.total) + " / " + std::to_string(c.base));
    test_support::CurrentContext running(test_support::WithGameContent());
    EXPECT_EQ(PlayerRankAndExp::GenerateExpData(c.total, c.base), c.expected);
  }
}

// With a base of 1 the rank gets large: 5,000,000,000,000 falls in rank 3162278, and the largest
// 64-bit total in rank 4294967296, which no longer fits in 32 bits.
TEST(RankAndExp, AHugeTotalOnASmallBaseEndsWithAConsistentRank) {
  test_support::CurrentContext running(test_support::WithGameContent());
  for (std::int64_t total : {std::int64_t{5'000'000'000'000}, std::numeric_limits<std::int64_t>::max()}) {
    const ExpData e = PlayerRankAndExp::GenerateExpData(total, 1);
    // Computed in 128 bits because rank * (rank - 1) comes close to 2^64 for the largest total and
    // would overflow a signed 64-bit product before the halving.
    const __int128 start = static_cast<__int128>(e.rank) * (e.rank - 1) / 2;
    EXPECT_EQ(start + e.currentExp, total);
    EXPECT_GE(e.currentExp, 0);
    // Together with the sum above, these bounds leave exactly one possible rank, so the test needs
    // no expected number.
    EXPECT_LT(e.currentExp, e.nextRankExp);
    EXPECT_EQ(e.nextRankExp, e.rank);
  }
}

TEST(RankAndExp, TheBaseAndTheMatchFormulaComeFromTitleDataAndBadValuesKeepTheirDefaults) {
  struct Case {
    const char* base;  // nullptr: the entry is missing
    const char* win;
    std::int64_t expectedBase;
    MatchExpFormulaData expectedFormula;
  };
  // The two entries treat bad text differently. A base that is not a positive number falls back to
  // the default, while a win value that is not wholly a number becomes 0, even "12x", whose first
  // digits would parse.
  const std::vector<Case> cases{
      {"50", "120", 50, {120, 40, 10}},
      {"0", "abc", PlayerRankAndExp::kDefaultLevelBase, {0, 40, 10}},
      {"-3", "12x", PlayerRankAndExp::kDefaultLevelBase, {0, 40, 10}},
      {"ten", "7", PlayerRankAndExp::kDefaultLevelBase, {7, 40, 10}},
      {nullptr, "7", PlayerRankAndExp::kDefaultLevelBase, {7, 40, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base ? c.base : "missing");
    EconomyRig rig;
    // Edited before signing in, since the base and the formula are taken from the title data read
    // then.
    rig.EditSeed([&](Json& seed) {
      if (c.base) {
        seed["TitleData"]["exp_level_base"] = c.base;
      } else {
        seed["TitleData"].erase("exp_level_base");
      }
      seed["TitleData"]["exp_win"] = c.win;
    });
    rig.SignInWithEconomy();
    EXPECT_EQ(PlayerRankAndExp::LevelBase(), c.expectedBase);
    ASSERT_TRUE(*GameSharedData::MatchExpFormulaData);
    EXPECT_EQ(**GameSharedData::MatchExpFormulaData, c.expectedFormula);
    // A total equal to one base has just finished rank 1. With no base passed, the title-data one
    // applies: 50 points give rank 2 at a base of 50, but would still be rank 1 at 100.
    EXPECT_EQ(PlayerRankAndExp::GenerateExpData(c.expectedBase).rank, 2);
  }
}

TEST(RankAndExp, ALateListenerIsCalledAtOnceOnlyOnceARecordWasSet) {
  test_support::CurrentContext running(test_support::WithGameContent());
  std::vector<std::int64_t> early;
  // Nothing is set yet, so registering stays silent; calling with a default record here would show
  // listeners a rank nobody earned.
  const int token = PlayerRankAndExp::RegisterCallback([&](ExpData e) { early.push_back(e.rank); });
  EXPECT_TRUE(early.empty());
  ExpData set{10, 10, 100, 1};
  PlayerRankAndExp::SetRankAndExp(set);
  EXPECT_EQ(early, std::vector<std::int64_t>{1});
  std::vector<std::int64_t> late;
  PlayerRankAndExp::RegisterCallback([&](ExpData e) {
    late.push_back(e.rank);
    e.rank = 99;  // a copy: the held record stays
  });
  EXPECT_EQ(late, std::vector<std::int64_t>{1});
  EXPECT_EQ(PlayerRankAndExp::Exp->rank, 1);
  // The token ends the first listener only. The next record, of rank 3, therefore reaches the late
  // one and leaves the early list at a single entry.
  PlayerRankAndExp::UnregisterCallback(token);
  PlayerRankAndExp::SetRankAndExp(ExpData{300, 0, 300, 3});
  EXPECT_EQ(early, std::vector<std::int64_t>{1});
  EXPECT_EQ(late, (std::vector<std::int64_t>{1, 3}));
}

}  // namespace
}  // namespace backend_test
