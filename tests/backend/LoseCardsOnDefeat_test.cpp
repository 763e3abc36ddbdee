// The defeat wear: a lost online round deathmatch costs each equipped item one use; a weapon that runs out is
// replaced by the cheapest other weapon, a utility that runs out leaves its slot empty; the results screen reads
// what each slot lost.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/save/SaveDataManager.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/backend/MatchEndRig.h"

namespace backend_test {
namespace {

using services::backend::Json;
using Results = MatchEndRig::Results;
using Slots = std::vector<std::optional<std::string>>;

constexpr const char* kRifle = "tarnvale.weapon.assault_rifle";
constexpr const char* kShotgun = "tarnvale.weapon.shotgun";
constexpr const char* kGrenade = "tarnvale.utility.grenade";

// Writes the three slots straight into the save data, with no ownership check: tests pass "" for
// an empty slot and also an id the player does not own.
void Equip(const std::string& weapon1, const std::string& weapon2, const std::string& utility) {
  SaveData& save = SaveDataManager::SaveData();
  save.SetItem1ID(InventoryItemID(weapon1));
  save.SetItem2ID(InventoryItemID(weapon2));
  save.SetUtilityID(InventoryItemID(utility));
}

// Slot by slot, in the order weapon 1, weapon 2, utility. No value means the slot is not settled
// yet, "Nun" that nothing was equipped there, "" that an item was equipped but nothing was lost,
// and otherwise the text is the id of the item that lost a use.
Slots Lost(const MatchEndRig& rig) {
  const PlayFabLoseCardsOnDefeatResults& r = rig.wear->m_PlayFabLoseCardsOnDefeatResults;
  return {r.weaponID1, r.weaponID2, r.utilityID};
}

std::vector<std::string> Equipped() {
  const SaveData& save = SaveDataManager::SaveData();
  return {save.Item1ID().ToString(), save.Item2ID().ToString(), save.UtilityID().ToString()};
}

// The service's remaining uses of the player's first instance of `itemId`.
int UsesLeft(MatchEndRig& rig, const std::string& itemId) {
  // Stays -1 when no instance is found, which is how a used-up item shows. The left < 0 test in
  // both loops keeps the first match.
  int left = -1;
  // Fetches the inventory again and gives the answer time to arrive. Without this the cached count
  // from before the match would be read.
  rig.data->GetInventoryData();
  rig.Run(0.5f);
  for (const auto& item : rig.data->InventoryData()->allWeaponInInventory) {
    if (item.itemID == itemId && left < 0) left = item.remainingUses;
  }
  for (const auto& item : rig.data->InventoryData()->allUtilityInInventory) {
    if (item.itemID == itemId && left < 0) left = item.remainingUses;
  }
  return left;
}

TEST(LoseCardsOnDefeat, ALostOnlineRoundDeathmatchCostsEachEquippedItemOneUseOnce) {
  struct Case {
    std::vector<std::string> equipped;
    Slots lost;
  };
  // A full set expects three consume calls. With only the rifle equipped there is one call, and
  // the empty slots settle as "Nun" without asking the service.
  for (const Case& c : {Case{{kRifle, kShotgun, kGrenade}, {kRifle, kShotgun, kGrenade}},
                        Case{{kRifle, "", ""}, {kRifle, "Nun", "Nun"}}}) {
    SCOPED_TRACE(c.equipped[1]);
    MatchEndRig rig;
    rig.SignInWithEconomy();
    Equip(c.equipped[0], c.equipped[1], c.equipped[2]);
    int ready = 0;
    PlayFabLoseCardsOnDefeat::OnConsumeOnDefeatFinished->Subscribe(
        [&](const PlayFabLoseCardsOnDefeatResults&) { ++ready; });
    rig.StartMatch();
    EXPECT_FALSE(rig.wear->m_PlayFabLoseCardsOnDefeatResults->IsReady());
    rig.EndMatch(Results::EnemyTeam, 0);
    // The results state follows the end of the match, and must not trigger a second round of
    // consumption or a second finished event.
    rig.hub->SetState(MatchState::Results);
    rig.Run(0.5f);

    EXPECT_EQ(Lost(rig), c.lost);
    EXPECT_TRUE(rig.wear->m_PlayFabLoseCardsOnDefeatResults->IsReady());
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(rig.connection->Sent("ConsumeItem").size(), c.equipped[1].empty() ? 1u : 3u) << "once per match";
    for (const Json& body : rig.connection->Sent("ConsumeItem")) EXPECT_EQ(body["ConsumeCount"], 1);
    // The starter rifle has ten uses, so one defeat leaves nine.
    EXPECT_EQ(UsesLeft(rig, kRifle), 9);
    EXPECT_EQ(Equipped(), c.equipped) << "nothing ran out";
    EXPECT_TRUE(rig.logs.Contains(engine::LogLevel::Info, std::string("Item: ") + kRifle +
                                                              " has been consumed successfully"));
  }
}

TEST(LoseCardsOnDefeat, OnlyALossOfTheOnlineRoundDeathmatchWearsItemsDown) {
  struct Case {
    const char* name;
    bool roundDeathmatch;
    Results result;
  };
  // Each case breaks just one condition: the first two have the right mode but no loss, the third
  // is a loss in another mode.
  for (const Case& c : {Case{"won", true, Results::MyTeam}, Case{"drawn", true, Results::Draw},
                        Case{"lost team deathmatch", false, Results::EnemyTeam}}) {
    SCOPED_TRACE(c.name);
    MatchEndRig rig;
    rig.SignInWithEconomy();
    Equip(kRifle, kShotgun, kGrenade);
    if (c.roundDeathmatch) {
      rig.StartMatch<DM_2PhotonTeamsMultiplayer>();
    } else {
      rig.StartMatch<TwoTeamsTestMode>();
    }
    rig.EndMatch(c.result, 1);
    EXPECT_TRUE(rig.connection->Sent("ConsumeItem").empty());
    EXPECT_FALSE(rig.wear->m_PlayFabLoseCardsOnDefeatResults->IsReady());
    // Three slots without a value: wear never began, which differs from slots settled with nothing
    // lost.
    EXPECT_EQ(Lost(rig), Slots(3));
  }
}

// The starter items plus three more weapons: a common one of level 2, a common one of level 3, a legendary one.
void WithMoreWeapons(MatchEndRig& rig) {
  // Edits the seed the service starts from, so it has to be called before signing in. Each new
  // weapon is a copy of the rifle's catalogue entry with its own id, class and level, and is also
  // added to the starter grant so that the player owns it.
  rig.EditSeed([](Json& seed) {
    Json& items = seed["Catalogs"][0]["Items"];
    // A copy, not a reference: add appends to the same items array, which may move its elements.
    Json rifle;
    for (const Json& item : items) {
      if (item["ItemId"] == kRifle) rifle = item;
    }
    Json& grant = seed["StarterGrant"]["Items"];
    const auto add = [&](const std::string& id, const char* cls, int level) {
      Json weapon = rifle;
      weapon["ItemId"] = id;
      // Custom data may be stored as an object or as JSON text. It is parsed for editing and
      // written back in the form it had.
      Json custom = weapon["CustomData"].is_string() ? Json::parse(weapon["CustomData"].get<std::string>())
                                                     : weapon["CustomData"];
      custom["class"] = cls;
      custom["level"] = level;
      weapon["CustomData"] = weapon["CustomData"].is_string() ? Json(custom.dump()) : custom;
      items.push_back(weapon);
      grant.push_back(id);
    };
    // The smg and pistol differ only in level, so the pistol at 2 must win over 3. The sniper has
    // the lowest level of the three but a higher class, so choosing by level alone would wrongly
    // pick it.
    add("tarnvale.weapon.smg", "common", 3);
    add("tarnvale.weapon.pistol", "common", 2);
    add("tarnvale.weapon.sniper", "legendary", 1);
  });
}

TEST(LoseCardsOnDefeat, AnItemThatRunsOutLeavesItsSlotToTheCheapestOtherWeaponNeverToItself) {
  struct Case {
    const char* name;
    bool moreWeapons;
    std::vector<std::string> after;
  };
  // In the second case the only other weapon is the shotgun, already in slot 2. It must not be
  // equipped twice, so slot 1 ends up empty.
  for (const Case& c : {Case{"other weapons", true, {"tarnvale.weapon.pistol", kShotgun, ""}},
                        Case{"only the other slot's", false, {"", kShotgun, ""}}}) {
    SCOPED_TRACE(c.name);
    MatchEndRig rig;
    if (c.moreWeapons) WithMoreWeapons(rig);
    rig.SignInWithEconomy();
    // The rifle, the lowest of all, and the grenade are down to their last use; the cache still says ten.
    for (const char* id : {kRifle, kGrenade}) {
      // Takes nine of the ten uses, so that the single use lost in the match is the last one.
      rig.data->ConsumeItem(rig.InstanceOf(id), 9, {});
    }
    rig.Run(0.5f);
    Equip(kRifle, kShotgun, kGrenade);
    std::vector<std::string> slot1Changes;
    // Subscribed after Equip so that equipping is not recorded. Exactly one change may follow,
    // straight to the replacement or to empty, with no step in between.
    SaveData::OnItem1IDChange->Subscribe([&](InventoryItemID id) { slot1Changes.push_back(id.ToString()); });
    rig.StartMatch();
    rig.EndMatch(Results::EnemyTeam, 0);

    // The lost ids are those worn during the match, not the replacements now in the slots.
    EXPECT_EQ(Lost(rig), (Slots{kRifle, kShotgun, kGrenade}));
    EXPECT_EQ(Equipped(), c.after);
    EXPECT_EQ(slot1Changes, std::vector<std::string>{c.after[0]});
    EXPECT_EQ(UsesLeft(rig, kRifle), -1) << "the used-up rifle is gone";
  }
}

TEST(LoseCardsOnDefeat, AFailedConsumptionOrAnItemNotOwnedSettlesItsSlotWithNothingLost) {
  MatchEndRig rig;
  rig.SignInWithEconomy();
  Equip(kRifle, "tarnvale.weapon.none", kGrenade);
  rig.StartMatch();
  // Fails a single call, the rifle's, as the expected results show. The grenade's call still goes
  // through, so one failure must not stop the other slots.
  rig.FailNext("ConsumeItem");
  rig.EndMatch(Results::EnemyTeam, 0);
  EXPECT_EQ(Lost(rig), (Slots{"", "", kGrenade}));
  EXPECT_TRUE(rig.wear->m_PlayFabLoseCardsOnDefeatResults->IsReady()) << "the results screen still shows the rest";
  EXPECT_TRUE(rig.logs.Contains(engine::LogLevel::Info, std::string("Item: ") + kRifle + " has failed to be consumed"));
  EXPECT_EQ(UsesLeft(rig, kRifle), 10);
  // Neither the failed item nor the unowned id is removed from its slot; only running out empties
  // or replaces one.
  EXPECT_EQ(Equipped(), (std::vector<std::string>{kRifle, "tarnvale.weapon.none", kGrenade}));
}

}  // namespace
}  // namespace backend_test
