// The backend's seed against the game's own item lists: one set of ids on both sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/settings/DefaultValuesContainer.h"
#include "app/settings/InventoryItemsContainer.h"
#include "app/settings/ItemsHierarchy.h"
#include "content/backend/BackendSeed.h"
#include "engine/core/Context.h"
#include "modes/bots/AIProfile.h"
#include "services/backend/BackendService.h"
#include "services/backend/BackendSettings.h"
#include "tests/support/CurrentContext.h"

namespace content_test {
namespace {

using Json = nlohmann::ordered_json;

// Finds the tag anywhere in the id, not just at the front. An id holding "process.utility"
// therefore also matches "utility", and callers must exclude or test for the longer tag first.
bool Has(const std::string& id, const char* tag) { return id.find(tag) != std::string::npos; }

// The constructor parses the seed once per test and copies out the first catalog's items and their
// ids in catalog order. Tests then compare that data with the settings assets, which they reach
// through the current context.
class BackendSeedTest : public ::testing::Test {
 protected:
  BackendSeedTest() {
    seed = Json::parse(content::backend::SeedJson());
    catalog = seed["Catalogs"][0]["Items"];
    for (const Json& item : catalog) ids.push_back(item["ItemId"].get<std::string>());
  }

  bool InCatalog(const std::string& id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
  // Returns a reference into the fixture's catalog, valid as long as the fixture. An unknown id
  // throws, which fails the test with the id as its message.
  const Json& Item(const std::string& id) const {
    for (const Json& item : catalog) {
      if (item["ItemId"] == id) return item;
    }
    throw std::out_of_range(id);
  }
  // An item without custom data gives an empty object, so callers can ask for a key with a default
  // instead of checking first.
  static Json Custom(const Json& item) {
    return item.contains("CustomData") ? item["CustomData"] : Json::object();
  }
  // Title data may hold a value either as JSON or as text that contains JSON; both come back
  // parsed. The key must exist, because the lookup on a const object does not insert a missing
  // one. Plain text that is not JSON throws here.
  Json TitleValue(const char* key) const {
    const Json& v = seed["TitleData"][key];
    return v.is_string() ? Json::parse(v.get<std::string>()) : v;
  }

  engine::Context ctx{test_support::WithGameContent()};
  // Declared after ctx because it is built from it; members are destroyed in reverse order, so the
  // scope ends before the context goes.
  engine::Context::Scope scope{ctx};
  Json seed;
  Json catalog;
  std::vector<std::string> ids;
};

TEST_F(BackendSeedTest, TheServiceAcceptsTheSeedAndItsFirstCatalogIsTheClientsDefault) {
  services::backend::BackendService::Options options;
  options.seedJson = std::string(content::backend::SeedJson());
  // Constructing the service is the check: a seed it refuses throws here.
  EXPECT_NO_THROW(services::backend::BackendService{options});
  EXPECT_EQ(seed["Catalogs"][0]["CatalogVersion"], "main_balance_v1.0");
}

TEST_F(BackendSeedTest, EveryCatalogItemOfAKindHasATemplateAndEveryTemplateIsInTheCatalog) {
  engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance();
  ASSERT_TRUE(static_cast<bool>(items));
  // One row per kind ties together a test on the id, the asset's template list and the lookup
  // method, so a single loop can check both directions. The list is held by reference and is valid
  // only while the items container lives.
  struct Kind {
    const char* name;
    bool (*is)(const std::string&);
    InventoryItemsContainer::ItemList& templates;
    engine::Ref<InventoryItem> (InventoryItemsContainer::*find)(std::string_view) const;
  };
  const std::vector<Kind> kinds{
      {"weapon", [](const std::string& id) { return Has(id, "tarnvale.weapon"); }, items->weapons,
       &InventoryItemsContainer::GetWeapon},
      // A utility process item is filed as a utility too, and stays hidden for want of a template.
      {"utility", [](const std::string& id) { return Has(id, "utility") && !Has(id, "process"); }, items->utilities,
       &InventoryItemsContainer::GetUtility},
      {"skin", [](const std::string& id) { return Has(id, "character"); }, items->skins,
       &InventoryItemsContainer::GetSkin},
      {"loot box", [](const std::string& id) { return Has(id, "container") || Has(id, "bundle"); }, items->lootboxes,
       &InventoryItemsContainer::GetLootBox},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    // Counts the catalog ids of this kind, so a kind whose tag matches nothing fails instead of
    // passing with no checks made.
    int count = 0;
    for (const std::string& id : ids) {
      if (!kind.is(id)) continue;
      ++count;
      // Calls the lookup through the member pointer, so the test goes the way of the container's
      // own finder and does not search the list itself.
      EXPECT_TRUE(static_cast<bool>(((*items).*kind.find)(id))) << id << " has no template";
    }
    EXPECT_GT(count, 0);
    // The other direction: each template's id must be in the catalog and also carry the tag of the
    // list it stands in, or a lookup by kind would miss it.
    for (const engine::Ref<InventoryItem>& t : kind.templates) {
      ASSERT_TRUE(static_cast<bool>(t));
      EXPECT_TRUE(InCatalog(t->ID.itemID)) << t->ID.itemID << " is not in the catalog";
      EXPECT_TRUE(kind.is(t->ID.itemID)) << t->ID.itemID << " lacks its tag";
    }
  }
}

// Kinds are told apart by substrings, so an id holding two kinds' tags would be filed twice. Each
// rule selects ids by one tag and lists the tags that must not appear beside it; an id may fall
// under several rules and is held to each of them.
TEST_F(BackendSeedTest, EachIdCarriesItsOwnTagsAndNoOther) {
  struct Rule {
    bool (*is)(const std::string&);
    std::vector<const char*> never;
  };
  const std::vector<Rule> rules{
      {[](const std::string& id) { return Has(id, "tarnvale.weapon"); },
       {"utility", "container", "bundle", "character", "process"}},
      {[](const std::string& id) { return Has(id, "utility") && !Has(id, "process"); }, {"tarnvale.weapon"}},
      {[](const std::string& id) { return Has(id, "character"); },
       {"tarnvale.weapon", "utility", "container", "bundle", "process"}},
      {[](const std::string& id) { return Has(id, "container"); }, {"bundle"}},
      {[](const std::string& id) { return Has(id, "bundle"); }, {"container"}},
      {[](const std::string& id) { return Has(id, "process.weapon"); }, {"tarnvale.weapon"}},
  };
  for (const std::string& id : ids) {
    for (const Rule& rule : rules) {
      if (!rule.is(id)) continue;
      for (const char* tag : rule.never) EXPECT_FALSE(Has(id, tag)) << id << " holds " << tag;
    }
  }
}

TEST_F(BackendSeedTest, TheDefaultLoadoutIsTheStarterGrantAndTheGamesOtherIdsAreCatalogIds) {
  engine::Ref<DefaultValuesContainer> defaults = DefaultValuesContainer::Instance();
  ASSERT_TRUE(static_cast<bool>(defaults));
  // Sets make the comparison with the starter grant independent of order; an id that occurs twice
  // counts once on either side.
  std::set<std::string> loadout;
  for (const engine::Ref<InventoryItem>& item : {defaults->Weapon1, defaults->Weapon2, defaults->Utility, defaults->Skin}) {
    ASSERT_TRUE(static_cast<bool>(item));
    EXPECT_TRUE(InCatalog(item->ID.itemID)) << item->ID.itemID;
    loadout.insert(item->ID.itemID);
  }
  std::set<std::string> starter;
  for (const Json& id : seed["StarterGrant"]["Items"]) starter.insert(id.get<std::string>());
  EXPECT_EQ(starter, loadout);
  for (const std::string& id : loadout) {
    // Skins are exempt, while the weapons and the utility in the loadout must be granted with at
    // least one use. Item throws if the id is not in the catalog.
    if (!Has(id, "character")) {
      EXPECT_GT(Item(id)["Consumable"]["UsageCount"].get<int>(), 0) << id;
    }
  }

  // Kept in a named object because TitleValue returns by value. Before C++23, looping straight
  // over its "list" member would leave the loop reading a destroyed temporary.
  const Json fuseTable = TitleValue("weapons_fuse_table");
  for (const Json& row : fuseTable["list"]) {
    for (const char* key : {"item1", "item2", "result"}) {
      const std::string id = row[key].get<std::string>();
      EXPECT_TRUE(InCatalog(id) && Has(id, "tarnvale.weapon")) << id;
    }
  }
  const Json profiles = TitleValue("ai_profiles")["Profiles"];
  EXPECT_FALSE(profiles.empty());
  for (const Json& p : profiles) {
    for (const char* key : {"weapon1_ID", "weapon2_ID"}) {
      const std::string id = p[key].get<std::string>();
      EXPECT_TRUE(InCatalog(id) && Has(id, "tarnvale.weapon")) << id;
    }
  }
  engine::Ref<ItemsHierarchy> recipes = ItemsHierarchy::Instance();
  ASSERT_TRUE(static_cast<bool>(recipes));
  for (const auto* list : {&recipes->WeaponsUpgrading, &recipes->UtilitiesUpgrading}) {
    for (const ItemHierarchyReference& r : *list) {
      // The two ingredients and the result must each be set; a null reference stops the test
      // before its id is read.
      for (const engine::Ref<InventoryItem>& item : {r.item1, r.item2, r.result}) {
        ASSERT_TRUE(static_cast<bool>(item));
        EXPECT_TRUE(InCatalog(item->ID.itemID)) << item->ID.itemID;
      }
    }
  }
}

TEST_F(BackendSeedTest, TheBuiltInBotProfilesAreTheSeedsUntilTitleDataReplacesThem) {
  // The seed goes through the same type that holds the asset's profiles, so the comparison below
  // is between parsed profiles and not between texts. A failed parse gives an empty optional,
  // caught by the next line.
  const std::optional<AIProfilesContainer> seeded = AIProfilesContainer::FromJson(TitleValue("ai_profiles").dump());
  ASSERT_TRUE(seeded.has_value());
  engine::Ref<AIProfileDefaultScriptable> asset = AIProfileDefaultScriptable::Instance();
  ASSERT_TRUE(static_cast<bool>(asset));
  // Order counts here, as the lists are compared element by element.
  EXPECT_EQ(asset->ProfilesContainer.Profiles, seeded->Profiles);
  for (const AIProfile& p : asset->ProfilesContainer.Profiles) EXPECT_GT(p.auto_select_weight, 0.0f);
}

TEST_F(BackendSeedTest, ProcessItemsCoverEveryLevelInOrderAndArePricedInBothCurrencies) {
  for (const char* kind : {"weapon", "utility"}) {
    SCOPED_TRACE(kind);
    const std::string tag = std::string("process.") + kind;
    // One side is made a std::string so that the text is compared; two char pointers would compare
    // addresses.
    const std::string itemTag = kind == std::string("weapon") ? "tarnvale.weapon" : "utility";
    int highest = 0;
    std::vector<int> levels;
    for (const Json& item : catalog) {
      const std::string id = item["ItemId"].get<std::string>();
      // Items without custom data or without a level count as level 0, which never raises the
      // highest level found.
      const int level = Custom(item).value("level", 0);
      // The process tag must be tested first: a process item for utilities also contains "utility"
      // and would otherwise count as an ordinary item in the branch below.
      if (Has(id, tag.c_str())) {
        levels.push_back(level);
        EXPECT_TRUE(item["VirtualCurrencyPrices"].contains("CN") && item["VirtualCurrencyPrices"].contains("GM")) << id;
        EXPECT_GT(item["Consumable"].value("UsagePeriod", 0), 0) << id;
      } else if (Has(id, itemTag.c_str())) {
        highest = std::max(highest, level);
      }
    }
    // There must be a process item for each level up to the highest any item has, and there may be
    // more. With a highest level of 5, six process items pass if their levels run 1 to 6 in
    // catalog order.
    ASSERT_GE(levels.size(), static_cast<std::size_t>(highest));
    // Position n - 1 is level n.
    for (std::size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i], static_cast<int>(i) + 1);
  }
}

TEST_F(BackendSeedTest, BoxesAgreeWithTheirOddsAndTheFreeBoxGivesAWeapon) {
  int freeBoxes = 0;
  for (const Json& item : catalog) {
    const std::string id = item["ItemId"].get<std::string>();
    if (!Has(id, "container")) continue;
    SCOPED_TRACE(id);
    const Json custom = Custom(item);
    ASSERT_TRUE(custom["odds_values"].is_string()) << "a flat text, as the client reads custom data";
    const Json odds = Json::parse(custom["odds_values"].get<std::string>());
    const Json& box = item["Container"];
    // Fixed items and result tables each count as one piece of loot. A box with one fixed item and
    // two tables has 3, so lootsAmount must be 3 and the three rarity counts must add up to 3.
    // ItemContents may be absent; ResultTableContents must be present.
    const std::size_t contents = box.value("ItemContents", Json::array()).size() + box["ResultTableContents"].size();
    EXPECT_EQ(odds["lootsAmount"].get<std::size_t>(), contents);
    EXPECT_EQ(odds["common"].get<int>() + odds["rare"].get<int>() + odds["legendary"].get<int>(),
              odds["lootsAmount"].get<int>());
    EXPECT_TRUE(custom["odds"].is_string());
    EXPECT_GT(custom["wait_time"].get<int>(), 0);
    EXPECT_FALSE(box.contains("KeyItemId")) << "the client never passes a key";
    if (Has(id, "container.free")) {
      ++freeBoxes;
      EXPECT_FALSE(item.contains("VirtualCurrencyPrices"));
      bool weapon = false;
      // Looks at the fixed contents and not at the result tables, so the weapon is certain and not
      // a matter of chance.
      for (const Json& c : box["ItemContents"]) weapon = weapon || Has(c.get<std::string>(), "tarnvale.weapon");
      EXPECT_TRUE(weapon);
    }
  }
  EXPECT_EQ(freeBoxes, 1);
}

TEST_F(BackendSeedTest, TheSettingsAssetAndTheSeedNameTheSameTitleRealtimeAppAndVersion) {
  engine::Ref<services::backend::BackendSettings> settings = services::backend::BackendSettings::Instance();
  ASSERT_TRUE(static_cast<bool>(settings));
  EXPECT_EQ(settings->TitleId, seed["TitleId"]);
  EXPECT_FALSE(settings->ApplicationVersion.empty());
  // Exactly one id is required, so the comparison with the first entry leaves no other to choose
  // from.
  ASSERT_EQ(seed["RealtimeAppIds"].size(), 1u);
  EXPECT_EQ(settings->RealtimeAppId, seed["RealtimeAppIds"][0]);
  const Json versions = TitleValue("GameVersionData");
  // Checked with an assertion because the const lookup that follows requires the key to exist.
  ASSERT_TRUE(versions.contains(settings->ApplicationVersion));
  const Json& entry = versions[settings->ApplicationVersion];
  EXPECT_EQ(entry["photon_version"], settings->RealtimeAppVersion);
  // Closes the chain from the application's version through its entry to the balance version,
  // which must name the first catalog.
  EXPECT_EQ(entry["balance_version"], seed["Catalogs"][0]["CatalogVersion"]);
  // Read directly rather than through TitleValue: this value is a bare version name, and parsing
  // it as JSON would throw.
  EXPECT_EQ(seed["TitleData"]["balance_version"], seed["Catalogs"][0]["CatalogVersion"]);
}

}  // namespace
}  // namespace content_test
