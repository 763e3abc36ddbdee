/*
 * Covers the small shared pieces that the game reads from many places: rarity parsing, item ids
 * and their JSON form, the clock, the equipped ids, the experience formula, player events and item
 * ownership. The parsing and id tests are plain functions of their input and need no engine. The
 * others run in a context from the fixture, since the time, the save record and the registered
 * resources they use belong to it. The clock and the equipped ids are checked by changing the
 * source between two reads and expecting the next read to follow.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "app/items/InventoryItem.h"
#include "app/items/InventoryItemID.h"
#include "app/items/ItemClass.h"
#include "app/save/SaveDataManager.h"
#include "app/settings/DefaultValuesContainer.h"
#include "app/shared/GameSharedData.h"
#include "app/shared/PlayerSharedData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "services/realtime/RealtimeClient.h"
#include "tests/support/ContextFixture.h"

namespace game_shared_data_test {

using GameSharedDataTest = test_support::ContextFixture;

TEST(ItemClassParse, RarityTexts) {
  struct Case {
    const char* text;
    int index;
  };
  // Case is ignored, but the whole text must match. Unknown, padded, empty and null texts all fall
  // back to index 0, the same index as "common".
  const Case cases[] = {
      {"common", 0}, {"rare", 1},  {"RaRe", 1},    {"legendary", 2}, {"LEGENDARY", 2}, {"LegenDary", 2},
      {"epic", 0},   {"", 0},      {nullptr, 0},   {" rare", 0},     {"rare ", 0},     {"legendaryx", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "(absent)");
    EXPECT_EQ(ItemClass::Parse(c.text).index, c.index);
  }
}

TEST(InventoryItemIDEquality, OnlyNonEmptyIdenticalTextsAreEqual) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // Comparison is exact, including case and trailing spaces. Two empty ids are unequal, so an
  // empty id is not even equal to itself, and a null text behaves like an empty one.
  const Case cases[] = {
      {"weapon_a", "weapon_a", true}, {"weapon_a", "weapon_b", false}, {"weapon_a", "Weapon_A", false},
      {"", "", false},                {"weapon_a", "", false},         {"", "weapon_a", false},
      {nullptr, nullptr, false},      {"weapon_a ", "weapon_a", false},
  };
  for (const Case& c : cases) {
    InventoryItemID a(c.a);
    InventoryItemID b(c.b);
    SCOPED_TRACE(a.ToString() + " / " + b.ToString());
    EXPECT_EQ(a.Equals(b), c.equal);
    EXPECT_EQ(a == b, c.equal);
    EXPECT_EQ(b == a, c.equal);
    // Equal ids must hash alike or hashed containers would miss them; unequal ids may share a
    // hash, so nothing is checked for them.
    if (c.equal) {
      EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    }
  }
  // Never equal to a plain text, even the same one.
  EXPECT_FALSE(InventoryItemID("weapon_a").Equals(std::string("weapon_a")));
  EXPECT_EQ(InventoryItemID("weapon_a").ToString(), "weapon_a");
  // An empty id cannot serve as a key, because a lookup relies on equality and an empty id equals
  // nothing.
  EXPECT_FALSE(IsValidKey(InventoryItemID()));

  std::unordered_set<InventoryItemID> owned{InventoryItemID("weapon_a"), InventoryItemID("skin_x")};
  // The lookup uses a freshly built id, so it succeeds by text and not by object identity.
  EXPECT_EQ(owned.count(InventoryItemID("weapon_a")), 1u);
  EXPECT_EQ(owned.count(InventoryItemID("weapon_b")), 0u);
}

TEST(InventoryItemIDJson, IsAnObjectWithOneKey) {
  nlohmann::ordered_json j = InventoryItemID("skin_x");
  EXPECT_EQ(j.dump(), R"({"itemID":"skin_x"})");
  EXPECT_EQ(nlohmann::ordered_json::parse(R"({"itemID":"w"})").get<InventoryItemID>().itemID, "w");
  // A value of the wrong type reads as an empty id instead of throwing.
  EXPECT_TRUE(nlohmann::ordered_json::parse(R"({"itemID":3})").get<InventoryItemID>().IsEmpty());
}

// A room of the realtime service whose clock the test sets.
class FakeRoom : public services::realtime::IRealtimeConnection {
 public:
  // Public, so a test can change the room after it has been installed and see the next reading
  // follow.
  bool inRoom = true;
  double time = 0;
  bool InRoom() const override { return inRoom; }
  double Time() const override { return time; }
  bool IsMine(const engine::Object&) const override { return false; }
};

TEST_F(GameSharedDataTest, GetTimeFollowsTheRoomAtEveryReading) {
  // At double speed, five steps of 0.1 s make about 1.0 s of game time. Unscaled time would be
  // about 0.5 and miss the 0.9 bound, which leaves room for float rounding.
  engine::Time::SetTimeScale(2.0f);
  Step(5, 0.1f);
  EXPECT_GT(GameSharedData::GetGameTime(), 0.9f);
  EXPECT_EQ(GameSharedData::GetTime(), engine::Time::time());
  // With no room installed the network time reads 0.
  EXPECT_EQ(GameSharedData::GetNetworkTime(), 0.0f);

  auto room = std::make_shared<FakeRoom>();
  room->time = 100.123456789;
  services::realtime::RealtimeClient::Install(room);
  // The room reports a double and GetTime a float, so the expected value goes through the same
  // narrowing and can be compared exactly.
  EXPECT_EQ(GameSharedData::GetTime(), static_cast<float>(100.123456789));
  // The room does not touch the flag nothing sets.
  EXPECT_FALSE(GameSharedData::IsInOnlineRoom());

  // Leaving the room is enough to switch back to engine time; the connection is still installed.
  room->inRoom = false;
  EXPECT_EQ(GameSharedData::GetTime(), engine::Time::time());
  // Installing null removes the connection, and InRoom must then answer false without a room to
  // ask.
  services::realtime::RealtimeClient::Install(nullptr);
  EXPECT_FALSE(services::realtime::RealtimeClient::InRoom());
}

TEST_F(GameSharedDataTest, EquippedIdsReadTheRecordAtEveryAccess) {
  engine::Templates::Register("Weapon_A", [](engine::GameObject& root) {
    root.AddComponent<InventoryItem>()->ID = InventoryItemID("weapon_a");
  });
  // Supplies the default first weapon, which is where the id in slot 1 comes from when nothing has
  // been saved.
  engine::Resources::Register<DefaultValuesContainer>("DefaultValuesContainer", [](DefaultValuesContainer& d) {
    d.Weapon1 = engine::Templates::Get<InventoryItem>("Weapon_A");
  });

  // The first read loads the record.
  EXPECT_EQ(GameSharedData::slot1ID().itemID, "weapon_a");
  EXPECT_TRUE(SaveDataManager::Instance()->DataLoaded());
  // The container sets no second weapon, so slot 2 starts empty.
  EXPECT_TRUE(GameSharedData::slot2ID().IsEmpty());

  // The ids are written straight to the record, with no reload or notification before the reads
  // below.
  SaveDataManager::SaveData().SetSkinID(InventoryItemID("skin_x"));
  SaveDataManager::SaveData().SetItem2ID(InventoryItemID("weapon_b"));
  SaveDataManager::SaveData().SetUtilityID(InventoryItemID("utility_mine"));
  EXPECT_EQ(GameSharedData::skinID().itemID, "skin_x");
  EXPECT_EQ(GameSharedData::slot2ID().itemID, "weapon_b");
  EXPECT_EQ(GameSharedData::utilityID().itemID, "utility_mine");
}

TEST_F(GameSharedDataTest, ExperienceFormulaStartsEmptyPerContext) {
  // The arrow reaches the optional held for the current context, so this asks whether a formula
  // has been set.
  EXPECT_FALSE(GameSharedData::MatchExpFormulaData->has_value());
  *GameSharedData::MatchExpFormulaData = MatchExpFormulaData{100, 20, 5};
  EXPECT_EQ((*GameSharedData::MatchExpFormulaData)->KillsExp, 5);
  // Becomes the current context for the rest of the test, so the formula stored above is no longer
  // the one being read.
  test_support::CurrentContext other;
  EXPECT_FALSE(GameSharedData::MatchExpFormulaData->has_value());
}

TEST_F(GameSharedDataTest, PlayerSharedDataRaisesNameChangesEveryTime) {
  // Built with a null controller; the name and the events work without one.
  GameSharedData::PlayerSharedData data{engine::Ref<PlayerController>()};
  std::vector<std::string> names;
  data.OnNameChanged.Subscribe([&](std::string n) { names.push_back(n); });
  data.SetName("Ana");
  // Setting the same name again still raises the event, because the new name is not compared with
  // the old one.
  data.SetName("Ana");
  EXPECT_EQ(names, (std::vector<std::string>{"Ana", "Ana"}));
  EXPECT_EQ(data.Name(), "Ana");
  EXPECT_TRUE(data.IsControllable());
  int hits = 0;
  data.OnHealthHit.Subscribe([&](engine::Ref<IHealth>, engine::Ref<IDamager>) { ++hits; });
  // Null arguments are passed on to the subscribers and do not suppress the event.
  data.SendHealthHitEvent(nullptr, nullptr);
  EXPECT_EQ(hits, 1);
}

// A bare behaviour registered under the type name that the IsA check on the owner asks for.
class Inventory : public engine::Behaviour {
  ENGINE_TYPE(Inventory, "PlayerInventoryController", engine::Behaviour)

 public:
  Inventory() = default;
};

TEST_F(GameSharedDataTest, InventoryItemKeepsItsOwnerAndEquipFlag) {
  engine::Ref<engine::GameObject> character = engine::GameObject::Create("Character");
  engine::Ref<Inventory> inventory = character->AddComponent<Inventory>();
  // The item sits on its own object, not under the character, so instantiating the item does not
  // copy its owner.
  engine::Ref<InventoryItem> item = engine::GameObject::Create("Weapon")->AddComponent<InventoryItem>();
  item->ID = InventoryItemID("weapon_a");

  item->SetOwner(inventory);
  item->Equip();
  EXPECT_TRUE(item->IsEquipped);
  EXPECT_TRUE(item->Owner()->IsA("PlayerInventoryController"));

  // A copy keeps the declared values; the owner outside the copied tree stays the same.
  engine::Ref<InventoryItem> copy = engine::Instantiate(item);
  EXPECT_EQ(copy->ID, item->ID);
  EXPECT_EQ(copy->Owner(), item->Owner());
  copy->UnEquip();
  EXPECT_FALSE(copy->IsEquipped);
  EXPECT_TRUE(copy->IsA("InventoryItem"));
}

}  // namespace game_shared_data_test
