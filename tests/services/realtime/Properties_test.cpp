// Room and player properties: the echo in one server order, writes to any player's table, check-and-set, values
// carried into the join, and the teams read from them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/services/realtime/RealtimeRig.h"

namespace realtime_test {
namespace {

using RoomProperties = RealtimeTest;

TEST_F(RoomProperties, EveryClientHearsEveryWriteOnceInOneServerOrderItsOwnIncluded) {
  AddClient(0.02);
  AddClient(0.09);
  AddClient(0.05);
  FillRoom(3);
  // Writes of the same key from all three at once, then more from each in turn.
  for (int c : {1, 2, 0}) {
    In(c, [&] { RealtimeClient::CurrentRoom()->SetCustomProperties({{"k", Value(c)}}); });
  }
  for (int round = 0; round < 4; ++round) {
    const int c = round % 3;
    In(c, [&] { RealtimeClient::CurrentRoom()->SetCustomProperties({{"n" + std::to_string(round), Value(round)}}); });
    rig.Tick();
  }
  // A write shows only when its echo comes back.
  EXPECT_FALSE(In(0, [] { return Has(RealtimeClient::CurrentRoom()->CustomProperties(), "n3"); }));
  Settle();
  const std::vector<std::string> order = Rec(0).Only("room ");
  ASSERT_EQ(order.size(), 7u);
  for (int c = 1; c < 3; ++c) EXPECT_EQ(Rec(c).Only("room "), order) << c;
  // The table ends with the last write the server took, the same everywhere.
  std::string lastK;
  for (const std::string& line : order) {
    if (line.starts_with("room k=")) lastK = line.substr(7);
  }
  const int last = std::stoi(lastK);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(In(c, [] { return Lookup(RealtimeClient::CurrentRoom()->CustomProperties(), "k").ToInt(-1); }), last);
  }
}

TEST_F(RoomProperties, AnyClientWritesAnyPlayersTableAndNullRemovesAKey) {
  FillRoom(2);
  In(1, [] { EXPECT_TRUE(RealtimeClient::CurrentRoom()->GetPlayer(1)->SetCustomProperties({{"LL", Value(true)}})); });
  Settle();
  for (int c = 0; c < 2; ++c) {
    EXPECT_TRUE(Rec(c).Saw("player 1 LL=True")) << c;
    EXPECT_TRUE(In(c, [] {
      return Lookup(RealtimeClient::CurrentRoom()->GetPlayer(1)->CustomProperties(), "LL").ToBool();
    }));
  }
  In(0, [] { RealtimeClient::LocalPlayer()->SetCustomProperties({{"LL", Value()}}); });
  Settle();
  EXPECT_FALSE(In(1, [] { return Has(RealtimeClient::CurrentRoom()->GetPlayer(1)->CustomProperties(), "LL"); }));
  // The same object stands for a player for the life of the room.
  EXPECT_EQ(In(0, [] { return RealtimeClient::LocalPlayer().get(); }),
            In(0, [] { return RealtimeClient::CurrentRoom()->GetPlayer(1).get(); }));
}

TEST_F(RoomProperties, ACheckAndSetWritesOnlyWhenTheExpectedValuesHold) {
  FillRoom(2);
  In(0, [] { RealtimeClient::CurrentRoom()->SetCustomProperties({{"MS", Value(false)}}); });
  Settle();
  struct Case {
    const char* name;
    Properties expected;
    bool written;
  };
  const std::vector<Case> cases{
      {"matching", {{"MS", Value(false)}}, true},
      {"stale", {{"MS", Value(false)}}, false},  // the first case changed it
      {"other type", {{"MS", Value(1)}}, false},
      {"absent key expected absent", {{"X", Value()}}, true},
  };
  int echoes = Rec(0).Count("room ");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    In(1, [&] { RealtimeClient::CurrentRoom()->SetCustomProperties({{"MS", Value(true)}}, c.expected); });
    Settle();
    echoes += c.written ? 1 : 0;
    EXPECT_EQ(Rec(0).Count("room "), echoes);
  }
  EXPECT_TRUE(In(0, [] { return Lookup(RealtimeClient::CurrentRoom()->CustomProperties(), "MS").ToBool(); }));
}

// Reads the room and its players as they are when the join is announced.
class JoinReader : public RealtimeCallbacks {
 public:
  std::string seen;
  void OnJoinedRoom() override {
    RoomRef room = RealtimeClient::CurrentRoom();
    seen = "map=" + Lookup(room->CustomProperties(), "map").ToString();
    for (const PlayerRef& p : RealtimeClient::PlayerList()) {
      seen += " " + std::to_string(p->ActorNumber()) + ":" + std::to_string(p->GetTeamCode());
    }
  }
};

TEST_F(RoomProperties, TeamsChosenBeforeTheJoinAreThereWhenTheJoinIsAnnouncedAndListedAlikeEverywhere) {
  AddClient();
  AddClient();
  AddClient();
  RoomOptions options;
  options.CustomRoomProperties = {{"map", Value(2)}};
  for (int c = 0; c < 3; ++c) {
    Connect(c);
    const std::uint8_t team = c == 1 ? RealtimeTeams::kRed : RealtimeTeams::kBlue;
    In(c, [&] { EXPECT_TRUE(RealtimeClient::LocalPlayer()->JoinTeam(team)); });
  }
  auto reader = std::make_shared<JoinReader>();
  In(2, [&] { RealtimeClient::AddCallbackTarget(reader); });
  Enter(0, "arena", options);
  Enter(1);
  Enter(2);
  EXPECT_EQ(reader->seen, "map=2 1:1 2:2 3:1");
  Settle();
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    In(c, [] {
      std::vector<int> blue;
      for (const PlayerRef& p : RealtimeTeams::GetTeamMembers(RealtimeTeams::kBlue)) blue.push_back(p->ActorNumber());
      EXPECT_EQ(blue, (std::vector<int>{1, 3}));
      EXPECT_EQ(RealtimeTeams::GetTeamMembersCount(RealtimeTeams::kRed), 1);
      EXPECT_EQ(RealtimeTeams::TryGetTeamByCode(RealtimeTeams::kRed)->Name, "Red");
    });
  }
  // Joining a second team is refused; switching moves.
  In(0, [] {
    EXPECT_FALSE(RealtimeClient::LocalPlayer()->JoinTeam(RealtimeTeams::kRed));
    EXPECT_TRUE(RealtimeClient::LocalPlayer()->SwitchTeam(RealtimeTeams::kRed));
    EXPECT_FALSE(RealtimeClient::LocalPlayer()->SwitchTeam(3));
  });
  Settle();
  EXPECT_EQ(In(2, [] { return RealtimeTeams::GetTeamMembersCount(RealtimeTeams::kRed); }), 2);
}

}  // namespace
}  // namespace realtime_test
