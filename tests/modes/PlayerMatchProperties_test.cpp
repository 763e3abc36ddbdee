// Per-character match properties: the loadout every copy shows, the level-loaded flags that start the match, the
// kill counts and their room-wide mirror, and the way home after leaving the room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/save/SaveDataManager.h"
#include "app/scenes/ScenesLoaderManager.h"
#include "app/settings/InventoryItemsContainer.h"
#include "combat/presentation/PlayerSkinController.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "content/scenes/SceneBuilders.h"
#include "engine/core/SceneManager.h"
#include "modes/PhotonGameStateManager.h"
#include "modes/PlayerPropController.h"
#include "modes/bots/AIProfile.h"
#include "services/realtime/Value.h"
#include "tests/modes/MatchPropertiesRig.h"

namespace modes_test {
namespace {

using services::realtime::Value;
using services::realtime::ValueArray;
using PlayerMatchProperties = MatchPropertiesRig;

// A null reference becomes "none", so an empty slot can be compared as plain text with the
// expected lists.
std::string ItemIdOf(const engine::Ref<InventoryItem>& item) { return item ? item->ID.itemID : std::string("none"); }

// What a copy holds: skin template name (or none), first slot, second slot, utility.
std::vector<std::string> Shown(int viewId) {
  // The lookup happens on whichever client is current, so call this inside In(). The character is
  // dereferenced unchecked: its copy must already exist there.
  engine::Ref<engine::GameObject> character = MatchPropertiesRig::Character(viewId);
  engine::Ref<PlayerInventoryController> inventory = character->GetComponent<PlayerInventoryController>();
  engine::Ref<PlayerSkinController> skin = character->GetComponent<PlayerSkinController>();
  // The skin entry says just whether a skin is on, not which one, so a swap between two skins
  // would go unnoticed here.
  std::vector<std::string> out{*skin->CurrentSkin ? std::string("skin") : std::string("none")};
  for (const engine::Ref<InventoryItem>& slot : inventory->Slots()) out.push_back(ItemIdOf(slot));
  out.push_back(ItemIdOf(inventory->GetUtility()));
  return out;
}

TEST_F(PlayerMatchProperties, EveryCopyShowsTheOwnersLoadout) {
  Fill(2);
  std::vector<std::string> ids;
  // The save is filled before the character is created, because its start takes the loadout from
  // there. The weapons go in crossed, second one first, so that swapped slots or a default loadout
  // cannot pass.
  In(0, [&] {
    InventoryItemsContainer& items = *InventoryItemsContainer::Instance();
    SaveData& save = SaveDataManager::SaveData();
    save.SetItem1ID(items.weapons[1]->ID);
    save.SetItem2ID(items.weapons[0]->ID);
    save.SetUtilityID(items.utilities[1]->ID);
    save.SetSkinID(items.skins[0]->ID);
    ids = {"skin", items.weapons[1]->ID.itemID, items.weapons[0]->ID.itemID, items.utilities[1]->ID.itemID};
  });
  int ownerSkins = 0;
  int remoteSkins = 0;
  // Subscribing in the same step as the creation, before the next tick, lets the counter catch the
  // skin change made at the character's start.
  const int viewId = In(0, [&] {
    engine::Ref<engine::GameObject> go =
        RealtimeClient::Instantiate(kPropHuman, engine::Vector3::zero(), engine::Quaternion::identity());
    go->GetComponent<PlayerSkinController>()->OnSkinChanged.Subscribe(
        [&](engine::Ref<PlayerSkinAttributes>) { ++ownerSkins; });
    return go->GetComponent<services::realtime::NetworkView>()->ViewID();
  });
  // This stops as soon as the copy exists instead of settling: the subscription and the check for
  // "none" below must come before the owner's record reaches client 1.
  ASSERT_TRUE(rig.RunUntil([&] { return In(1, [&] { return static_cast<bool>(Character(viewId)); }); }));
  In(1, [&] {
    Character(viewId)->GetComponent<PlayerSkinController>()->OnSkinChanged.Subscribe(
        [&](engine::Ref<PlayerSkinAttributes>) { ++remoteSkins; });
    EXPECT_EQ(Shown(viewId)[0], "none") << "a remote copy waits for the owner's record";
  });
  Settle();
  In(0, [&] {
    // The record holds list indexes in the order skin, first weapon, second weapon, utility:
    // skins[0], weapons[1], weapons[0], utilities[1] give 0, 1, 0, 1.
    EXPECT_EQ(RoomValue("wp" + std::to_string(viewId)), Value::ArrayOf(std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(Shown(viewId), ids);
  });
  In(1, [&] { EXPECT_EQ(Shown(viewId), ids); });
  EXPECT_EQ(ownerSkins, 3) << "at start, three frames later, and when its own record comes back";
  EXPECT_EQ(remoteSkins, 1);
}

TEST_F(PlayerMatchProperties, ABotShowsItsProfilesWeaponsOnEveryCopy) {
  Fill(2);
  const int viewId = In(0, [] {
    engine::Ref<engine::GameObject> bot =
        RealtimeClient::InstantiateAsRoomObject(kPropBot, engine::Vector3::zero(), engine::Quaternion::identity());
    InventoryItemsContainer& items = *InventoryItemsContainer::Instance();
    AIProfile profile;
    profile.weapon1_ID = items.weapons[1]->ID.itemID;
    // No item has this id, so the second slot is published as -1 and comes out as "none" on both
    // clients.
    profile.weapon2_ID = "no_such_weapon";
    // Set before the bot starts: the start hears it all the same.
    bot->GetComponent<AIInputController>()->SetAIProfile(profile);
    return bot->GetComponent<services::realtime::NetworkView>()->ViewID();
  });
  Settle();
  const std::string w1 = In(0, [] { return InventoryItemsContainer::Instance()->weapons[1]->ID.itemID; });
  const std::string u0 = In(0, [] { return InventoryItemsContainer::Instance()->utilities[0]->ID.itemID; });
  // weapons[1] gives the 1 and the unknown name the -1. The profile is given no skin or utility
  // here, and the record carries index 0 for both.
  In(0, [&] { EXPECT_EQ(RoomValue("wp" + std::to_string(viewId)), Value::ArrayOf(std::vector<int>{0, 1, -1, 0})); });
  for (int id = 0; id < 2; ++id) {
    In(id, [&] { EXPECT_EQ(Shown(viewId), (std::vector<std::string>{"skin", w1, "none", u0})) << "client " << id; });
  }
}

TEST_F(PlayerMatchProperties, ALoadoutRecordThatNamesNoItemShowsNothingAndBreaksNothing) {
  Fill(2);
  const int viewId = Spawn(0, false);
  Settle();
  const std::string key = "wp" + std::to_string(viewId);
  // The bad records cover, in turn, indexes below and beyond the lists, an array that is too
  // short, entries of the wrong type, and a value that is no array at all.
  const std::vector<Value> records{
      Value::ArrayOf(std::vector<int>{0, 0, 1, 2}),  // a valid one first, so the others have something to replace
      Value::ArrayOf(std::vector<int>{-1, 99, -5, 3}),
      Value::ArrayOf(std::vector<int>{0, 1}),
      Value(ValueArray{Value("x"), Value(), Value(2.5f), Value(true)}),
      Value(12),
  };
  std::vector<std::vector<std::string>> shown;
  // The records go one after another onto the same character, with time to arrive in between, so
  // what one leaves standing is the starting point of the next. The order matters for the skin
  // results below.
  for (const Value& record : records) {
    In(0, [&] { RealtimeClient::CurrentRoom()->SetCustomProperties({{key, record}}); });
    Settle();
    In(1, [&] { shown.push_back(Shown(viewId)); });
  }
  std::vector<std::string> w;
  std::vector<std::string> u;
  In(1, [&] {
    for (const auto& item : InventoryItemsContainer::Instance()->weapons) w.push_back(item->ID.itemID);
    for (const auto& item : InventoryItemsContainer::Instance()->utilities) u.push_back(item->ID.itemID);
  });
  // The expectations index these lists directly and depend on their sizes: with three utilities, 2
  // is the last valid index and 3 the first one outside.
  ASSERT_EQ(w.size(), 2u);
  ASSERT_EQ(u.size(), 3u);
  using S = std::vector<std::string>;
  EXPECT_EQ(shown[0], (S{"skin", w[0], w[1], u[2]}));
  // An index outside the lists keeps the skin and spawns no item in its place; a missing or unreadable entry
  // names no item.
  EXPECT_EQ(shown[1], (S{"skin", "none", "none", "none"}));
  // The two entries present still count: skin 0 and weapon 1. The absent second weapon and utility
  // leave their places empty, even though the first record had filled them.
  EXPECT_EQ(shown[2], (S{"skin", w[1], "none", "none"}));
  // The text, the null and the 2.5 name no item, but true reads as 1 and so picks the second
  // utility.
  EXPECT_EQ(shown[3], (S{"skin", "none", "none", u[1]}));
  // A bare number has no entries to read, so the items go while the skin already worn stays.
  EXPECT_EQ(shown[4], (S{"skin", "none", "none", "none"}));
}

TEST_F(PlayerMatchProperties, TheMasterHearsAllLoadedOnceEveryPlayerHasACharacterRunning) {
  Fill(2);
  std::vector<int> allLoaded(2, 0);
  for (int id = 0; id < 2; ++id) {
    In(id, [&, id] {
      // The handler runs long after this loop step, so it keeps its own copy of id; the counters
      // outlive it and are taken by reference.
      PlayerPropController::OnAllPlayerLoaded->Subscribe(
          [&allLoaded, id] { ++allLoaded[static_cast<std::size_t>(id)]; });
    });
  }
  // The bot is the master's (a room object), so it holds nobody back but client 1.
  In(0, [] {
    RealtimeClient::InstantiateAsRoomObject(kPropRemote, engine::Vector3::zero(), engine::Quaternion::identity());
  });
  Spawn(0);
  Settle();
  EXPECT_EQ(allLoaded[0], 0) << "client 1 has no \"LL\" yet";
  In(0, [] { EXPECT_FALSE(PlayerPropController::IsAllPlayerLoaded()); });

  Spawn(1);
  Settle();
  // A lower bound is enough here, since the event may fire again; that the match itself starts
  // just once is checked in the next test.
  EXPECT_GE(allLoaded[0], 1);
  EXPECT_EQ(allLoaded[1], 0) << "only the master checks";
  In(0, [] {
    EXPECT_TRUE(PlayerPropController::IsAllPlayerLoaded());
    for (const auto& player : RealtimeClient::PlayerList()) EXPECT_EQ(player->CustomProperties().at("LL"), Value(true));
  });
}

TEST_F(PlayerMatchProperties, ALoadedRoomStartsTheMatchOnEveryClient) {
  Fill(2);
  // The channel comes up with the scene, before the characters.
  for (int id = 0; id < 2; ++id) AddStateChannel(id);
  Spawn(0);
  Spawn(1);
  Settle();
  // This must stop the test on failure, because the next line reads the first entry, which an
  // empty list does not have.
  ASSERT_EQ(steps[0]->lines.size(), 1u);
  // Searching backwards from position 0 can match nowhere but at the front, so this is a prefix
  // test; the rest of the line is left open and merely has to be the same on both clients.
  EXPECT_EQ(steps[0]->lines[0].rfind("start ", 0), 0u);
  EXPECT_EQ(steps[1]->lines, steps[0]->lines);
  // More characters later change "LL" again: still one start.
  Spawn(1, false);
  Settle();
  EXPECT_EQ(steps[1]->lines.size(), 1u);
}

TEST_F(PlayerMatchProperties, KillCountsReachEveryProfileAndSurviveAChangeOfMaster) {
  // Three clients, so that two remain once the master has gone: one to take over and one to
  // receive its count. The character belongs to client 2 and therefore survives the departure.
  Fill(3);
  const int viewId = Spawn(2);
  std::vector<engine::Ref<PhotonGameStateManager>> states;
  for (int id = 0; id < 3; ++id) {
    In(id, [&] {
      // Each hub must know the character under its view id before a score arrives, or GetPlayer
      // finds no profile for the kill helper below to read. The last argument is true just on the
      // owner's client.
      rounds[static_cast<std::size_t>(id)]->Register(*Character(viewId)->GetComponent<PlayerController>(), 1, viewId,
                                                     false, id == 2);
      states.push_back(engine::GameObject::Create("GameState")->AddComponent<PhotonGameStateManager>());
      // Without this flag DebugLines stays empty, and the check of the listed count below would
      // fail.
      states.back()->m_Debug = true;
    });
  }
  Settle();
  auto kills = [&](int id) { return In(id, [&] { return MatchManager::Instance()->GetPlayer(viewId)->Score(); }); };
  // Two scores with no tick between them: the second has to build on the first before anything has
  // come back from the room, or the count would end at 1.
  In(0, [&] {
    Character(viewId)->GetComponent<PlayerPropController>()->AddScore();
    Character(viewId)->GetComponent<PlayerPropController>()->AddScore();
  });
  Settle();
  for (int id = 0; id < 3; ++id) EXPECT_EQ(kills(id), 2) << "client " << id;
  In(1, [&] {
    // Read on client 1, which did not do the counting: the room-wide mirror maps the view id to
    // its count, here 2.
    EXPECT_EQ(RoomValue("RSs"), Value(services::realtime::ValueDictionary{{Value(viewId), Value(2)}}));
    EXPECT_EQ(states[1]->DebugLines(), (std::vector<std::string>{std::to_string(viewId) + ": 2"}));
  });

  // The master leaves; the next one counts on from the published count.
  In(0, [] { RealtimeClient::Disconnect(); });
  // The next score must wait for the handover, as client 1 has to be the master when it adds it.
  ASSERT_TRUE(rig.RunUntil([&] { return In(1, [] { return RealtimeClient::IsMasterClient(); }); }));
  In(1, [&] { Character(viewId)->GetComponent<PlayerPropController>()->AddScore(); });
  Settle();
  // 2 published before the handover plus 1 after it. A new master starting from zero would show 1
  // here.
  EXPECT_EQ(kills(1), 3);
  EXPECT_EQ(kills(2), 3);
}

TEST_F(PlayerMatchProperties, AScoreForACharacterTheHubDoesNotKnowChangesNothing) {
  Fill(2);
  // Unlike the test above, the character is not registered with any hub.
  const int viewId = Spawn(0);
  Settle();
  In(0, [&] { Character(viewId)->GetComponent<PlayerPropController>()->AddScore(); });
  Settle();
  In(1, [&] {
    EXPECT_EQ(MatchManager::Instance()->GetPlayer(viewId), nullptr);
    // The count itself is still published under the character's own key; what the unknown id must
    // not do is create a profile in the hub.
    EXPECT_EQ(RoomValue("sc" + std::to_string(viewId)), Value(1));
  });
}

TEST_F(PlayerMatchProperties, NoDebugListUnlessAsked) {
  Fill(1);
  In(0, [] {
    engine::Ref<PhotonGameStateManager> state =
        engine::GameObject::Create("GameState")->AddComponent<PhotonGameStateManager>();
    // A score is put in directly, so the empty list below comes from the flag being off and not
    // from having nothing to show.
    state->localManagerScore->emplace(5, 1);
    EXPECT_TRUE(state->DebugLines().empty());
  });
}

}  // namespace
}  // namespace modes_test

namespace modes_test {
namespace {

TEST_F(PlayerMatchProperties, LeavingTheRoomGoesHomeInTheFirstTeamAlsoWhenADisconnectFollowsAtOnce) {
  Fill(2);
  int left = 0;
  In(1, [&] {
    engine::GameObject::Create("Core")->AddComponent<ScenesLoaderManager>();
    engine::GameObject::Create("GameState")->AddComponent<PhotonGameStateManager>();
    // Starting from team 2 makes the final check for team 1 prove a reset rather than an untouched
    // default.
    RealtimeClient::LocalPlayer()->SwitchTeam(2);
  });
  Settle();
  In(1, [&] {
    struct Counter : services::realtime::RealtimeCallbacks {
      int* n;
      explicit Counter(int* n) : n(n) {}
      void OnLeftRoom() override { ++*n; }
    };
    // The counter writes through a pointer to a local of the test, which stays alive through the
    // Settle below where the callback may arrive.
    RealtimeClient::AddCallbackTarget(std::make_shared<Counter>(&left));
    // Leaving and disconnecting follow each other without a tick between, so the disconnect
    // overtakes a leave still under way. Both end the stay in the room, yet the callback must come
    // exactly once.
    EXPECT_TRUE(RealtimeClient::LeaveRoom());
    RealtimeClient::Disconnect();
  });
  Settle();
  EXPECT_EQ(left, 1);
  In(1, [] {
    EXPECT_EQ(RealtimeClient::LocalPlayer()->GetTeamCode(), 1);
    EXPECT_TRUE(engine::SceneManager::GetSceneByPath(content::scenes::kMainMenuScene).isLoaded());
  });
}

}  // namespace
}  // namespace modes_test
