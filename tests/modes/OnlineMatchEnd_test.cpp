// The end of an online round deathmatch between two game clients and six bots, as the backend hears it: each human
// posts its outcome and kills once, the service computes the experience, the loser's equipped items lose a use,
// and each client's analytics log has its match and first-time events.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/analytics/AnalyticsManager.h"
#include "app/settings/GameBalancingSettings.h"
#include "backend/CloudFunctionsManager.h"
#include "backend/CommonDataManager.h"
#include "backend/GameDataManager.h"
#include "backend/PlayFabCatalogAndInventoryManager.h"
#include "backend/PlayFabPlayerStatistics.h"
#include "backend/PlayFabTitleManager.h"
#include "backend/match/PlayFabLoseCardsOnDefeat.h"
#include "combat/match/MatchManager.h"
#include "combat/player/InputControllerBase.h"
#include "combat/player/PlayerController.h"
#include "content/arena/ArenaOnline.h"
#include "content/items/ItemIds.h"
#include "engine/core/FindObjects.h"
#include "modes/NetworkHealthHandlerFramwork.h"
#include "modes/bots/AIInputController.h"
#include "services/analytics/AnalyticsService.h"
#include "services/realtime/NetworkView.h"
#include "tests/modes/BotRoomRig.h"
#include "toolkit/debug/DebugManager.h"

namespace modes_test {
namespace {

using services::realtime::NetworkView;

// Plays a two-round match between two humans and six bots, then checks what reached the backend
// and analytics. StartMatch brings both clients into a running round and freezes the bots, so that
// deaths come from Kill and the result is known in advance. Scores are read from the match, while
// posts, experience, item uses and events are read from each client's log, stored data, inventory
// and event list. Backend reads are asynchronous, so their helpers send a request, run the rig for
// half a second and only then return.
class OnlineMatchEnd : public BotRoomRig {
 protected:
  OnlineMatchEnd() {
    // Only stored here; the managers are created when the function is run, which must happen with
    // a client's world current.
    addToCore = [] {
      engine::GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
      engine::GameObject::Create("GameDataManager")->AddComponent<GameDataManager>();
      engine::GameObject::Create("PlayFabTitleManager")->AddComponent<PlayFabTitleManager>();
      engine::GameObject::Create("PlayFabCatalogAndInventoryManager")->AddComponent<PlayFabCatalogAndInventoryManager>();
      engine::GameObject::Create("PlayFabPlayerStatistics")->AddComponent<PlayFabPlayerStatistics>();
      engine::GameObject::Create("CloudFunctionsManager")->AddComponent<CloudFunctionsManager>();
    };
  }

  // Client ids, valid only after StartMatch. Client a enters first and is the one on which the
  // kills are applied.
  int a = -1;
  int b = -1;

  void StartMatch() {
    a = AddPlayer();
    b = AddPlayer();
    rig.SetLatency(a, 0.06);
    rig.SetLatency(b, 0.05);
    EnterInTurn({a, b});
    ASSERT_TRUE(rig.RunUntil([&] { return ArenaLoaded(a) && ArenaLoaded(b); }, 25.0));
    for (int id : {a, b}) {
      EquipBuiltInItems(id);
      In(id, [] {
        // Set before the hub is activated and on both clients, since each has its own settings.
        // With 2 here, the test expects the second round won to lead to the results.
        GameBalancingSettings::Instance()->ModesData.GetMode(ModesData::ModeType::Rounds).Value = 2;
        content::arena::AddOnlineMode(ModesData::ModeType::Rounds);
        engine::FindObjectOfType<MatchManager>(true)->gameObject().SetActive(true);
      });
    }
    ASSERT_TRUE(rig.RunUntil([&] { return BothIn(MatchState::RoundRunning); }, 20.0));
    // The bots are frozen only once both clients are in the round, and on both, because the
    // switches are set per client.
    for (int id : {a, b}) {
      In(id, [] {
        io::Quorbit::DebugManager::DebugManager::SetDebug(AIInputController::kFreezeMovement, true);
        io::Quorbit::DebugManager::DebugManager::SetDebug(AIInputController::kFreezeShooting, true);
      });
    }
  }

  MatchState State(int id) {
    return In(id, [] { return MatchManager::Instance()->GetState(); });
  }
  bool BothIn(MatchState s) { return State(a) == s && State(b) == s; }
  // Returns view ids in a list of its own, so the caller can kill characters while looping without
  // walking the live player list.
  std::vector<int> Team(int id, int team) {
    return In(id, [&] {
      std::vector<int> out;
      for (const auto& p : *MatchManager::Instance()->Players) {
        if (p->TeamToken() == TeamToken(team)) out.push_back(p->ViewID);
      }
      return out;
    });
  }
  int Human(int id) {
    return In(id, [] { return MatchManager::Instance()->GetPlayer()->ViewID; });
  }
  int LocalScore(int id) {
    return In(id, [] { return MatchManager::Instance()->GetPlayer()->Score(); });
  }
  // Applies a lethal hit on the client named by where, without a weapon or a bullet. Victim and
  // shooter are view ids, which name the same characters on both clients.
  void Kill(int where, int victim, int shooter) {
    In(where, [&] {
      engine::Ref<NetworkHealthHandlerFramwork> health =
          RealtimeClient::GetView(victim)->GetComponent<NetworkHealthHandlerFramwork>();
      // A character already dead is skipped, so it cannot give the shooter a second kill.
      if (health->IsDead()) return;
      engine::Ref<NetworkView> by = RealtimeClient::GetView(shooter);
      DamageArgs hit(shooter, victim, engine::Vector3(0.0f, 1.0f, 0.0f), engine::Vector3(0.0f, 0.0f, 4.0f),
                     by->GetComponent<PlayerController>(), engine::Ref<IHealth>(static_cast<IHealth*>(health.TryGet())));
      // Health goes straight to zero, and the hit travels with it to say who gets the kill.
      health->SetHealth(0.0f, hit);
    });
  }
  // The client's own human aims and fires a few times at nobody in particular.
  void FireAway(int id) {
    for (int t = 0; t < 30; ++t) {
      In(id, [&] {
        engine::Ref<InputControllerBase> input =
            RealtimeClient::GetView(Human(id))->GetComponent<InputControllerBase>();
        // Over 30 ticks this aims at ticks 4, 14 and 24 and fires at 8, 18 and 28. The repeats
        // matter: the first-aim and first-fire events must still be sent once.
        if (t % 10 == 4) input->FEED_Aim();
        if (t % 10 == 8) input->FEED_Fire();
      });
      rig.Tick();
    }
  }

  // Counts log lines that contain the text; a line holding it twice still counts as one.
  int Count(int id, const std::string& text) {
    int n = 0;
    for (const engine::LogLine& line : rig.Logs(id).Lines()) n += line.text.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  std::vector<std::string> Analytics(int id) {
    return In(id, [] {
      std::vector<std::string> out;
      for (const auto& e : services::analytics::AnalyticsService::Events()) {
        // Keeps duplicates and order, so an event sent twice is seen as two.
        if (e["kind"] == "design") out.push_back(e["id"].get<std::string>());
      }
      return out;
    });
  }
  nlohmann::json StoredExperience(int id) {
    nlohmann::json exp;
    In(id, [&] {
      // The callback writes into the local through a reference, so the run below must let the
      // answer arrive before this function returns. If there is no "ExpData" entry the result
      // stays null and a comparison with a number fails.
      CommonDataManager::Instance()->GetPlayerRankAndExpData([&exp](const PlayFabCatalogAndInventoryManager::UserData& d) {
        auto it = d.find("ExpData");
        if (it != d.end()) exp = nlohmann::json::parse(it->second.Value);
      });
    });
    rig.Run(0.5);
    return exp;
  }
  // The remaining uses of the client's first instance of each built-in item, as the service has them now.
  std::vector<int> UsesLeft(int id) {
    // Asks for fresh data first; the read below uses the local copy, which would otherwise still
    // show the uses from before the match.
    In(id, [] { GameDataManager::Instance()->GetInventoryData(); });
    rig.Run(0.5);
    return In(id, [] {
      const auto& inventory = GameDataManager::Instance()->InventoryData();
      // Gives -1 when the item is not owned, which keeps a missing item apart from one with no
      // uses left.
      const auto first = [](const auto& records, std::string_view itemId) {
        for (const auto& r : records) {
          if (r.itemID == itemId) return r.remainingUses;
        }
        return -1;
      };
      return std::vector<int>{first(inventory->allWeaponInInventory, ItemIds::AssaultRifle),
                              first(inventory->allWeaponInInventory, ItemIds::Shotgun),
                              first(inventory->allUtilityInInventory, ItemIds::Grenade)};
    });
  }
};

TEST_F(OnlineMatchEnd, EachHumanPostsOnceTheServiceScoresItAndTheLoserPaysAUseOfEachItem) {
  StartMatch();
  rig.Run(2.5);  // past the first life's shield
  FireAway(a);
  for (int round = 0; round < 2; ++round) {
    // The side and the shooter are looked up again in each round, because a new round brings new
    // characters with new view ids.
    SCOPED_TRACE(round);
    // a's human takes down b's whole side, found on the master's client.
    for (int victim : Team(a, 2)) Kill(a, victim, Human(a));
    // The first wipe must lead to another round on both clients, the second to the results.
    ASSERT_TRUE(
        rig.RunUntil([&] { return BothIn(round == 0 ? MatchState::RoundRunning : MatchState::Results); }, 25.0));
    if (round == 0) rig.Run(2.5);
  }
  // Leaves time for the posts sent at the end of the match to be answered and logged.
  rig.Run(2.0);

  // Taken from the match rather than fixed, then used to check both the posted kill count and the
  // experience. With 8 kills, for example, the winner's total would be 100 + 10 * 8 = 180.
  const int kills = LocalScore(a);
  EXPECT_GT(kills, 0);
  EXPECT_EQ(LocalScore(b), 0);
  for (int id : {a, b}) {
    SCOPED_TRACE(id);
    // The quotes are part of the search text because the request is logged as JSON.
    EXPECT_EQ(Count(id, "\"FunctionName\":\"ProcessMatchResults\""), 1) << "one outcome posted";
    EXPECT_EQ(Count(id, "\"Kills\" statistic was updated by"), 1) << "one kill count posted";
  }
  EXPECT_EQ(Count(a, "\"Kills\" statistic was updated by " + std::to_string(kills)), 1);
  // The service's own formula: 100 for a win, 40 for a loss, 10 a kill.
  EXPECT_EQ(StoredExperience(a)["totalExp"], 100 + 10 * kills);
  EXPECT_EQ(StoredExperience(b)["totalExp"], 40);

  EXPECT_EQ(UsesLeft(a), (std::vector<int>{10, 10, 10})) << "the winner keeps every use";
  // One use is taken per item for the whole match, not per round lost: two lost rounds still leave
  // 9 of 10. The order is rifle, shotgun, grenade.
  EXPECT_EQ(UsesLeft(b), (std::vector<int>{9, 9, 9}));
  In(b, [] {
    const PlayFabLoseCardsOnDefeatResults& lost = PlayFabLoseCardsOnDefeat::Instance()->m_PlayFabLoseCardsOnDefeatResults;
    EXPECT_TRUE(lost.IsReady());
    EXPECT_EQ(lost.weaponID1, std::string(ItemIds::AssaultRifle));
    EXPECT_EQ(lost.weaponID2, std::string(ItemIds::Shotgun));
    EXPECT_EQ(lost.utilityID, std::string(ItemIds::Grenade));
  });

  // Returns how often the id occurs, so it serves the checks for zero as well as those for one.
  const auto once = [](const std::vector<std::string>& events, const std::string& id) {
    return std::count(events.begin(), events.end(), id);
  };
  const std::vector<std::string> atA = Analytics(a);
  const std::vector<std::string> atB = Analytics(b);
  // Ids are matched as whole strings, so the spelling here has to equal exactly what is sent.
  for (const char* id : {"Gameplay:MatchStarted", "Gameplay:MatchComplet"}) {
    EXPECT_EQ(once(atA, id), 1) << id;
    EXPECT_EQ(once(atB, id), 1) << id;
  }
  // Only a's human was made to aim and fire, so b must have none of these events, although a's
  // character also exists on b's client.
  for (const char* id : {"Gameplay:MatchWin", "Gameplay:FirstWin", "Gameplay:FirstFire", "Gameplay:FirstAim"}) {
    EXPECT_EQ(once(atA, id), 1) << id;
    EXPECT_EQ(once(atB, id), 0) << id << ": another client's character sends nothing here";
  }
  // b's human is killed in both rounds, yet the first-death event must appear only once.
  for (const char* id : {"Gameplay:MatchLoos", "Gameplay:FurstLoos", "Gameplay:FirstDeath"}) {
    EXPECT_EQ(once(atA, id), 0) << id;
    EXPECT_EQ(once(atB, id), 1) << id;
  }
}

}  // namespace
}  // namespace modes_test
