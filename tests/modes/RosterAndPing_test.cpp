// Roster entries (identity, a human's team through "_pt") and the ping table's order.
#include <gtest/gtest.h>

#include <memory>
#include <unordered_set>
#include <vector>

#include "modes/PlayerMatchmakingEntry.h"
#include "modes/PlayersPingManager.h"
#include "tests/modes/ChannelsRig.h"

namespace modes_test {
namespace {

using services::realtime::PlayerRef;
using services::realtime::RealtimeClient;

TEST(PlayerMatchmakingEntry, IdentityIsTheActorNumberAlone) {
  PlayerMatchmakingEntry bot(100007, "Bot", 2);
  PhotonPlayerData human(100007, "Human", 1);
  EXPECT_TRUE(bot == human);
  EXPECT_FALSE(bot == PlayerMatchmakingEntry(3, "Bot", 2));
  std::unordered_set<PlayerMatchmakingEntry> set{bot, PlayerMatchmakingEntry(100007, "Other", 1)};
  EXPECT_EQ(set.size(), 1u);
  bot.SwitchTeam(1);
  EXPECT_EQ(bot.Team, 1);
}

using RosterEntries = ChannelsRig;

TEST_F(RosterEntries, AHumansTeamFollowsItsTeamPropertyAndMovesWithThePlayer) {
  Fill(3);
  In(0, [] {
    for (const PlayerRef& p : RealtimeClient::PlayerList()) p->SwitchTeam(1);
  });
  Settle();
  // Client 2 keeps an entry for player 2.
  auto entry = In(2, [] {
    PlayerRef two = RealtimeClient::CurrentRoom()->GetPlayer(2);
    auto e = std::make_unique<PhotonPlayerData>(two->ActorNumber(), two->NickName(), two->GetTeamCode());
    e->PhotonPlayer(two);
    return e;
  });
  std::vector<int> changes;
  entry->OnChanged.Subscribe([&](PlayerRef p) { changes.push_back(p->ActorNumber()); });
  EXPECT_EQ(entry->Team, 1);

  In(2, [&] { entry->SwitchTeam(2); });
  EXPECT_EQ(entry->Team, 2) << "at once, before the echo";
  Settle();
  EXPECT_EQ(changes, std::vector<int>{2});
  EXPECT_EQ(In(0, [] { return RealtimeClient::CurrentRoom()->GetPlayer(2)->GetTeamCode(); }), 2);

  // Another client's switch reaches the entry through the property.
  In(0, [] { RealtimeClient::CurrentRoom()->GetPlayer(2)->SwitchTeam(1); });
  Settle();
  EXPECT_EQ(entry->Team, 1);
  EXPECT_EQ(changes, (std::vector<int>{2, 2}));

  // Moved to player 3: player 2's changes no longer reach it.
  changes.clear();
  In(2, [&] { entry->PhotonPlayer(RealtimeClient::CurrentRoom()->GetPlayer(3)); });
  In(0, [] { RealtimeClient::CurrentRoom()->GetPlayer(2)->SwitchTeam(2); });
  Settle();
  EXPECT_TRUE(changes.empty());
  In(0, [] { RealtimeClient::CurrentRoom()->GetPlayer(3)->SwitchTeam(2); });
  Settle();
  EXPECT_EQ(changes, std::vector<int>{3});
  EXPECT_EQ(entry->Team, 2);

  // A dropped entry's channel stays registered and must not call into it.
  In(2, [&] { entry.reset(); });
  In(0, [] { RealtimeClient::CurrentRoom()->GetPlayer(3)->SwitchTeam(1); });
  Settle();
}

using PlayerPing = ChannelsRig;

TEST_F(PlayerPing, BestPingFirstWithMissingPingsAheadAndTiesInRegistrationOrder) {
  Fill(4);
  // Nothing is sent before the table knows the local player.
  In(1, [] { PlayersPingManager::SendMyPing(); });
  Settle();
  EXPECT_EQ(In(0, [] { return PlayersPingManager::PlayersWithReadyPingProperty(); }), 0);

  for (int id : {1, 2, 3}) {
    In(id, [] {
      PlayersPingManager::Initialize();
      PlayersPingManager::SendMyPing();
    });
  }
  Settle();
  In(0, [] { PlayersPingManager::Initialize(); });
  EXPECT_EQ(In(0, [] { return PlayersPingManager::PlayersWithReadyPingProperty(); }), 3);
  EXPECT_FALSE(In(0, [] { return PlayersPingManager::AllPlayersHaveReadyPingProperties(); }));
  const std::vector<int> pings = In(0, [] {
    std::vector<int> out;
    for (const PlayerRef& p : RealtimeClient::PlayerList()) {
      out.push_back(services::realtime::Lookup(p->CustomProperties(), "ping").ToInt(-1));
    }
    return out;
  });
  ASSERT_EQ(pings.size(), 4u);
  EXPECT_EQ(pings[0], -1);
  // Each client published what it measured: a longer way, a longer round trip.
  EXPECT_LT(pings[1], pings[2]);
  EXPECT_LT(pings[2], pings[3]);

  const auto order = [&](int id) {
    return In(id, [] {
      std::vector<int> actors;
      for (const PlayerRef& p : PlayersPingManager::GetAllPlayersByBestPing()) actors.push_back(p->ActorNumber());
      return actors;
    });
  };
  // The master has no ping yet and counts as best.
  EXPECT_EQ(order(0), (std::vector<int>{1, 2, 3, 4}));
  // Equal pings keep the order in which the players were registered.
  In(0, [] {
    RealtimeClient::CurrentRoom()->GetPlayer(2)->SetCustomProperties({{"ping", 40}});
    RealtimeClient::CurrentRoom()->GetPlayer(3)->SetCustomProperties({{"ping", 40}});
    RealtimeClient::CurrentRoom()->GetPlayer(4)->SetCustomProperties({{"ping", 10}});
  });
  Settle();
  EXPECT_EQ(order(0), (std::vector<int>{1, 4, 2, 3}));

  // A player who left and was removed is out of the order.
  In(0, [] { PlayersPingManager::RemovePlayer(RealtimeClient::CurrentRoom()->GetPlayer(2)); });
  EXPECT_EQ(order(0), (std::vector<int>{1, 4, 3}));
}

}  // namespace
}  // namespace modes_test
