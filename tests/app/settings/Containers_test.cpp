/*
 * Checks the look-ups of the settings containers: items by id or slot, merge recipes, currencies,
 * flags, an id tree and bot names. Item() makes a template with one item, and the tests place the
 * returned references in the container's lists. The hierarchy tests build on that: recipes written
 * as ids are resolved against those lists, and Ask() puts a pair of ids to the result. Several
 * checks compare references or addresses rather than ids, because two entries may carry the same
 * id.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/items/InventoryItem.h"
#include "app/settings/FlagsContainer.h"
#include "app/settings/GameCurrenciesContainer.h"
#include "app/settings/InventoryItemsContainer.h"
#include "app/settings/ItemIDsWarehouse.h"
#include "app/settings/ItemsHierarchy.h"
#include "app/settings/PlayerNamesContainer.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/render/Sprite.h"
#include "tests/support/ContextFixture.h"

namespace containers_test {

using MergeType = ItemsHierarchy::MergeType;
using ItemType = ItemsHierarchy::ItemType;

class ContainersTest : public test_support::ContextFixture {
 protected:

  // The asset must be registered before Items() is first used. HierarchyTest relies on this base
  // constructor having run, since its own constructor already fills the weapon list.
  ContainersTest() { engine::Resources::Register<InventoryItemsContainer>("InventoryItemsContainer"); }

  // A template holding one item with that id.
  engine::Ref<InventoryItem> Item(const std::string& id) {
    // A running number keeps template names apart even when ids repeat, as with the two
    // "tarnvale.shared" items below.
    const std::string name = "Items/" + std::to_string(next++);
    engine::Templates::Register(name, [id](engine::GameObject& root) {
      root.AddComponent<InventoryItem>()->ID = InventoryItemID(id);
    });
    return engine::Templates::Get<InventoryItem>(name);
  }
  InventoryItemsContainer& Items() { return *InventoryItemsContainer::Instance(); }

  int next = 0;
};

TEST_F(ContainersTest, LookupsSearchTheirListAndGetItemPrefersWeapons) {
  engine::Ref<InventoryItem> rifle = Item("tarnvale.weapon.rifle");
  engine::Ref<InventoryItem> shared = Item("tarnvale.shared");
  engine::Ref<InventoryItem> sharedSkin = Item("tarnvale.shared");
  engine::Ref<InventoryItem> grenade = Item("tarnvale.utility.grenade");
  engine::Ref<InventoryItem> box = Item("tarnvale.container.box");
  // The empty slot in the middle has to be passed over by searches, yet it still counts as a
  // position.
  Items().weapons = {rifle, nullptr, shared};
  Items().utilities = {grenade};
  Items().skins = {sharedSkin};
  Items().lootboxes = {box};

  // The same id sits in weapons and skins; GetItem returns the weapon, while GetSkin finds the
  // other object.
  EXPECT_TRUE(Items().GetItem(InventoryItemID("tarnvale.shared")) == shared);
  EXPECT_TRUE(Items().GetItem("tarnvale.container.box") == box);
  EXPECT_TRUE(Items().GetSkin("tarnvale.shared") == sharedSkin);
  EXPECT_TRUE(Items().GetUtility(InventoryItemID("tarnvale.utility.grenade")) == grenade);
  EXPECT_TRUE(Items().GetWeapon("tarnvale.utility.grenade").IsNull());
  EXPECT_TRUE(Items().GetItem(InventoryItemID("")).IsNull());
  // Lists are joined as weapons, utilities, skins, loot boxes, with the empty slot kept, so
  // callers of GetAllItems must expect null entries.
  EXPECT_EQ(Items().GetAllItems(), (InventoryItemsContainer::ItemList{rifle, nullptr, shared, grenade, sharedSkin, box}));

  // 7 is neither a right position nor the -1 of a miss, so both results prove that the call wrote
  // the index.
  int index = 7;
  EXPECT_TRUE(Items().GetWeapon(InventoryItemID("tarnvale.shared"), index) == shared);
  EXPECT_EQ(index, 2);
  EXPECT_TRUE(Items().GetWeapon("absent", index).IsNull());
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(Items().GetLootBox("tarnvale.container.box", index) == box);
  EXPECT_EQ(index, 0);

  EXPECT_TRUE(Items().GetWeapon(0) == rifle);
  EXPECT_TRUE(Items().GetWeapon(-1).IsNull());
  // Three slots make 0 to 2 valid; 3 and -1 give null instead of reading outside the list.
  EXPECT_TRUE(Items().GetWeapon(3).IsNull());
  EXPECT_TRUE(Items().GetLootBox(1).IsNull());
}

class HierarchyTest : public ContainersTest {
 protected:
  HierarchyTest() {
    engine::Resources::Register<ItemsHierarchy>("ItemsHierarchy");
    // U and U2 go into the weapon list as well. A Utility answer for them below therefore comes
    // from the recipe list that matched, not from where the item is kept.
    for (const char* id : {"X", "Y", "Z", "X2", "U", "U2"}) Items().weapons.push_back(Item(id));
  }
  ItemsHierarchy& Hierarchy() { return *ItemsHierarchy::Instance(); }
  // Ids are resolved at once, so an id that is not in the container would put a null reference
  // into the recipe.
  ItemHierarchyReference Recipe(const char* a, const char* b, const char* r) {
    return {Items().GetItem(a), Items().GetItem(b), Items().GetItem(r)};
  }

  struct Answer {
    MergeType merge;
    std::string result;
    ItemType type;
  };
  Answer Ask(const char* a, const char* b) {
    // Starting values that differ from those of a miss show whether the call writes its output
    // parameters even without a match.
    Answer answer{MergeType::Invalid, "unset", ItemType::Invalid};
    answer.merge = Hierarchy().GetItemsResultState(a, b, answer.result, answer.type);
    return answer;
  }
};

TEST_F(HierarchyTest, SetupReadsTheFuseTableAndEitherOrderFuses) {
  Hierarchy().Setup(ItemsHierarchyContainer::FromJson(
      R"({"list":[{"item1":"Y","item2":"X","result":"Z"},{"item1":"X","item2":"missing","result":"Z"}]})"));
  ASSERT_EQ(Hierarchy().WeaponsFusing.size(), 2u);
  // Setup keeps the table's ids as text beside the resolved recipes, so "missing" survives here
  // while its item reference is null.
  EXPECT_EQ(Hierarchy().WeaponsFusingIDs.list[1].item2, "missing");
  EXPECT_TRUE(Hierarchy().WeaponsFusing[1].item2.IsNull());

  for (auto [a, b] : {std::pair{"X", "Y"}, std::pair{"Y", "X"}}) {
    const Answer answer = Ask(a, b);
    EXPECT_EQ(answer.merge, MergeType::Fuse);
    EXPECT_EQ(answer.result, "Z");
    EXPECT_EQ(answer.type, ItemType::Weapon);
  }
  // The recipe naming an unknown item never matches.
  EXPECT_EQ(Ask("X", "missing").merge, MergeType::Invalid);
  // The text is written from the resolved recipes and not from the kept ids, which is why the
  // unknown item comes out as "".
  EXPECT_EQ(Hierarchy().CopyJSONString(),
            R"({"list":[{"item1":"Y","item2":"X","result":"Z"},{"item1":"X","item2":"","result":"Z"}]})");

  // A new table replaces the recipes whole.
  Hierarchy().Setup(ItemsHierarchyContainer::FromJson(R"({"other":1})"));
  // An object without "list" counts as an empty table, so it clears the recipes instead of leaving
  // the old ones.
  EXPECT_TRUE(Hierarchy().WeaponsFusing.empty());
  EXPECT_EQ(Ask("X", "Y").merge, MergeType::Invalid);
}

TEST_F(HierarchyTest, TheSameItemTwiceUpgradesOnlyWithAnUpgradeRecipe) {
  Hierarchy().WeaponsFusing = {Recipe("X", "Y", "Z")};
  // X is an ingredient of the fuse recipe, but asking for X twice needs both sides to match, and Y
  // does not.
  Answer answer = Ask("X", "X");
  EXPECT_EQ(answer.merge, MergeType::Invalid);
  // A miss empties the result and still reports Utility, so the type means something only after
  // the merge value has been checked.
  EXPECT_EQ(answer.result, "");
  EXPECT_EQ(answer.type, ItemType::Utility);

  Hierarchy().WeaponsUpgrading = {Recipe("X", "X", "X2")};
  answer = Ask("X", "X");
  EXPECT_EQ(answer.merge, MergeType::Upgrade);
  EXPECT_EQ(answer.result, "X2");
  EXPECT_EQ(answer.type, ItemType::Weapon);
  // An upgrade recipe is no fuse of two different items.
  EXPECT_EQ(Ask("X", "X2").merge, MergeType::Invalid);
}

TEST_F(HierarchyTest, FuseRecipesAnswerBeforeUpgradesAndUtilitiesComeLast) {
  // The same pair stands in both lists with different results; getting Z and not X2 shows that
  // fusing is asked first.
  Hierarchy().WeaponsFusing = {Recipe("X", "X", "Z")};
  Hierarchy().WeaponsUpgrading = {Recipe("X", "X", "X2")};
  EXPECT_EQ(Ask("X", "X").result, "Z");

  Hierarchy().UtilitiesUpgrading = {Recipe("U", "U", "U2")};
  const Answer answer = Ask("U", "U");
  EXPECT_EQ(answer.merge, MergeType::Upgrade);
  EXPECT_EQ(answer.result, "U2");
  EXPECT_EQ(answer.type, ItemType::Utility);
}

TEST(ItemHierarchyIDsTest, EmptyAndContainsTests) {
  // Only the two ingredients decide whether an entry is empty; one without a result still counts
  // as filled. ContainsItem leaves the result out in the same way.
  EXPECT_TRUE(ItemHierarchyIDs("", "b", "c").IsEmpty());
  EXPECT_TRUE(ItemHierarchyIDs("a", "", "c").IsEmpty());
  EXPECT_FALSE(ItemHierarchyIDs("a", "b", "").IsEmpty());
  EXPECT_TRUE(ItemHierarchyIDs("a", "b", "c").ContainsItem("b"));
  EXPECT_FALSE(ItemHierarchyIDs("a", "b", "c").ContainsItem("c"));
  // A number where text belongs and an absent member both read as "", so one bad entry does not
  // make the parse throw.
  const ItemHierarchyIDs read = nlohmann::ordered_json::parse(R"({"item1":"a","item2":7})").get<ItemHierarchyIDs>();
  EXPECT_EQ(read.item1, "a");
  EXPECT_EQ(read.item2, "");
  EXPECT_EQ(nlohmann::ordered_json(read).dump(), R"({"item1":"a","item2":"","result":""})");
}

TEST_F(ContainersTest, CurrenciesMatchExactlyAndFlagsFallBackToTheInternationalOne) {
  GameCurrenciesContainer currencies;
  currencies.Currencies = {GameCurrency{"CN", nullptr}, GameCurrency{"GM", nullptr}, GameCurrency{"GM", nullptr}};
  // Of two entries with the same code the first is returned, as a pointer into the vector, so it
  // holds only until the list is changed.
  EXPECT_EQ(currencies.GetCurrency("GM"), &currencies.Currencies[1]);
  EXPECT_EQ(currencies.GetCurrency("gm"), nullptr);

  engine::Resources::Register<engine::Sprite>("Flags/International");
  engine::Resources::Register<engine::Sprite>("Flags/DE");
  FlagsContainer flags;
  flags.InternationalFlag = engine::Resources::Load<engine::Sprite>("Flags/International");
  // The DE sprite is registered, but with no entry in FlagDatas it is not found; the fallback
  // answers for it.
  EXPECT_TRUE(flags.GetFlagSprite("DE") == flags.InternationalFlag);
  flags.FlagDatas = {{"DE", engine::Resources::Load<engine::Sprite>("Flags/DE")}};
  EXPECT_TRUE(flags.GetFlagSprite("DE") == flags.FlagDatas[0].FlagIcon);
  EXPECT_TRUE(flags.GetFlagSprite("FR") == flags.InternationalFlag);
}

TEST_F(ContainersTest, TheIdTreeBuildsDottedIdsAndSlashPathsOfItsLeaves) {
  ItemIDsWarehouse warehouse;
  ItemIDCategory leaf;
  leaf.ID = "c";
  // Old derived text has to be overwritten by OnValidate, not extended.
  leaf.FullID = "stale";
  ItemIDCategory child;
  child.ID = "b";
  child.HasChildren = true;
  // Children are stored by value, so the tree is put together from the leaf upwards; a later
  // change to leaf would not reach this copy.
  child.Children = {leaf};
  ItemIDCategory hidden;  // a leaf passes nothing to the children it hides
  hidden.ID = "h";
  hidden.Children = {leaf};
  warehouse.RootID.ID = "a";
  warehouse.RootID.HasChildren = true;
  warehouse.RootID.Children = {child};
  warehouse.OnValidate();

  const ItemIDCategory& c = warehouse.RootID.Children[0].Children[0];
  EXPECT_EQ(c.FullID, "a.b.c");
  EXPECT_EQ(c.Path, "a/b/c");
  EXPECT_TRUE(c.HideListCheck());
  const auto ids = warehouse.GetIDs();
  // One entry for three nodes: root and branch are left out, and only the leaf can be picked.
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids[0].Text, "a/b/c");
  EXPECT_EQ(ids[0].Value, "a.b.c");

  warehouse.RootID.Children.push_back(hidden);
  warehouse.OnValidate();
  EXPECT_EQ(warehouse.RootID.Children[1].FullID, "a.h");
  // This copy went in with "stale", so an empty id means it was actively cleared and not just
  // skipped.
  EXPECT_EQ(warehouse.RootID.Children[1].Children[0].FullID, "");
}

TEST_F(ContainersTest, BotNamesComeFromTheListAndSplitAtLineFeeds) {
  PlayerNamesContainer names;
  names.GenerateFromTextAsset("Ash\n\nBlaze\r\nCobalt");
  // Only the line feed separates names: a blank line becomes an empty name, and the carriage
  // return stays on "Blaze".
  EXPECT_EQ(names.Names, (std::vector<std::string>{"Ash", "", "Blaze\r", "Cobalt"}));
  // The pick is random, so repeated draws check membership in the list and not a particular name.
  for (int i = 0; i < 20; ++i) {
    const std::string picked = names.GetRandomName();
    EXPECT_NE(std::find(names.Names.begin(), names.Names.end(), picked), names.Names.end());
  }

  names.Names.clear();
  engine::testing::LogCapture log;
  // An empty list must not reach the random pick; the answer is an empty name and a single logged
  // error.
  EXPECT_EQ(names.GetRandomName(), "");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

}  // namespace containers_test
