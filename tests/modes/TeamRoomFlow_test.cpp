// Whole clients from the start button to the loaded map: matchmaking into one room, teams, the countdown, the start
// phase and the level load, with a player leaving and the master leaving on the way.
#include <gtest/gtest.h>

#include "tests/modes/RoomsRig.h"

namespace modes_test {
namespace {

using TeamRoomFlow = RoomsRig;

TEST_F(TeamRoomFlow, ThreePlayersPressStartShareOneRoomAndTeamsThenAllLoadTheMap) {
  const int a = AddPlayer();
  const int b = AddPlayer();
  const int c = AddPlayer();
  EnterInTurn({a, b, c});
  rig.Run(0.5);
  EXPECT_FALSE(RoomName(a).empty());
  EXPECT_EQ(RoomName(b), RoomName(a));
  EXPECT_EQ(RoomName(c), RoomName(a));
  EXPECT_TRUE(In(a, [] { return RealtimeClient::IsMasterClient(); }));
  In(a, [] {
    EXPECT_EQ(RealtimeClient::CurrentRoom()->MaxPlayers(), 8);
    EXPECT_TRUE(RealtimeClient::CurrentRoom()->PublishUserId());
  });

  // Every client sees the master's alternation by actor order in the players' "_pt".
  for (int id : {a, b, c}) EXPECT_EQ(Teams(id), (std::vector<int>{1, 2, 1})) << "client " << id;

  // Join notices: the creator hears itself at creation and again at its join; a later client hears everyone
  // already there, itself included, then the arrivals.
  EXPECT_EQ(H(a).lines, (std::vector<std::string>{"joined 1", "joined 1", "joined 2", "joined 3"}));
  EXPECT_EQ(H(b).lines, (std::vector<std::string>{"joined 1", "joined 2", "joined 3"}));
  EXPECT_EQ(H(c).lines, (std::vector<std::string>{"joined 1", "joined 2", "joined 3"}));

  // One countdown end for the whole room, heard twice per update (two channels report each update).
  ASSERT_FALSE(H(a).matchingEnds.empty());
  const float end = H(a).matchingEnds.front();
  EXPECT_EQ(H(c).matchingEnds.front(), end) << "the late joiner reads the running countdown from the room";
  EXPECT_EQ(H(a).matchingEnds.size(), 2u);
  EXPECT_NEAR(end - In(a, [] { return static_cast<float>(RealtimeClient::NetTime()); }), 10.0f, 2.0f);

  ASSERT_TRUE(rig.RunUntil([&] { return ArenaLoaded(a) && ArenaLoaded(b) && ArenaLoaded(c); }, 20.0));
  for (int id : {a, b, c}) {
    ASSERT_EQ(H(id).beginningEnds.size(), 2u) << "client " << id;
    EXPECT_FLOAT_EQ(H(id).beginningEnds.front(), H(a).beginningEnds.front());
    EXPECT_EQ(Teams(id), (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(In(id, [] { return RealtimeClient::LoadedLevel(); }), 0);
  }
  EXPECT_FALSE(In(b, [] { return RealtimeClient::CurrentRoom()->IsOpen(); }));
  // The match began at the countdown's end, and its start phase lasts 3 s.
  EXPECT_NEAR(H(a).beginningEnds.front() - end, 3.0f, 0.5f);

  // In the match, arrivals and departures are no news for the menus.
  const std::size_t before = H(a).lines.size();
  In(c, [] { RealtimeClient::LeaveRoom(); });
  rig.Run(0.5);
  EXPECT_EQ(H(a).lines.size(), before);
}

TEST_F(TeamRoomFlow, APlayerWhoGoesHomeMidCountdownIsAnnouncedAndTheOthersStillStart) {
  const int a = AddPlayer();
  const int b = AddPlayer();
  const int c = AddPlayer();
  EnterInTurn({a, b, c});
  rig.Run(1.0);
  PressHome(c);
  ASSERT_TRUE(rig.RunUntil([&] { return !In(c, [] { return RealtimeClient::IsConnected(); }); }, 2.0));
  rig.Run(0.5);
  EXPECT_EQ(H(c).Count("disconnected"), 1);
  EXPECT_EQ(H(a).Count("left 3"), 1);
  EXPECT_EQ(H(b).Count("left 3"), 1);

  ASSERT_TRUE(rig.RunUntil([&] { return ArenaLoaded(a) && ArenaLoaded(b); }, 20.0));
  EXPECT_FALSE(ArenaLoaded(c));
  EXPECT_EQ(Teams(b), (std::vector<int>{1, 2}));
}

TEST_F(TeamRoomFlow, WhenTheMasterLeavesInTheStartPhaseTheNewMasterReopensAndCountsDownAgain) {
  const int a = AddPlayer();
  const int b = AddPlayer();
  const int c = AddPlayer();
  EnterInTurn({a, b, c});
  ASSERT_TRUE(rig.RunUntil([&] { return !H(b).beginningEnds.empty(); }, 15.0));
  const float firstEnd = H(b).matchingEnds.back();
  EXPECT_FALSE(In(b, [] { return RealtimeClient::CurrentRoom()->IsOpen(); }));

  PressHome(a);
  ASSERT_TRUE(rig.RunUntil([&] { return In(b, [] { return RealtimeClient::IsMasterClient(); }); }, 2.0));
  rig.Run(0.5);
  EXPECT_TRUE(In(b, [] { return RealtimeClient::CurrentRoom()->IsOpen(); }));
  ASSERT_GT(H(c).matchingEnds.back(), firstEnd);
  EXPECT_NEAR(H(c).matchingEnds.back() - In(c, [] { return static_cast<float>(RealtimeClient::NetTime()); }), 10.0f,
              1.0f);
  // The old start phase is over for good: nothing loads until the new countdown and its start phase are done.
  rig.Run(5.0);
  EXPECT_FALSE(ArenaLoaded(b));
  ASSERT_TRUE(rig.RunUntil([&] { return ArenaLoaded(b) && ArenaLoaded(c); }, 15.0));
  EXPECT_FALSE(ArenaLoaded(a));
}

TEST_F(TeamRoomFlow, ALonePlayerCountsDownAgainAndAgainWithANewEndEachTime) {
  const int a = AddPlayer();
  EnterInTurn({a});
  rig.Run(25.0);
  const std::vector<float>& ends = H(a).matchingEnds;
  // Created, then two restarts; each update heard twice.
  ASSERT_EQ(ends.size(), 6u);
  EXPECT_NEAR(ends[2] - ends[0], 10.0f, 0.5f);
  EXPECT_NEAR(ends[4] - ends[2], 10.0f, 0.5f);
  EXPECT_TRUE(H(a).beginningEnds.empty());
  EXPECT_TRUE(In(a, [] { return RealtimeClient::CurrentRoom()->IsOpen(); }));
}

TEST_F(TeamRoomFlow, StartDoesNothingWithoutAWeaponAndHomeDisconnectsOnce) {
  const int a = AddPlayer();
  In(a, [] {
    SaveDataManager::SaveData().SetItem1ID(InventoryItemID());
    SaveDataManager::SaveData().SetItem2ID(InventoryItemID());
  });
  PressStart(a);
  rig.Run(1.0);
  EXPECT_FALSE(In(a, [] { return RealtimeClient::IsConnected(); }));

  In(a, [] { SaveDataManager::SaveData().SetItem2ID(InventoryItemID("weapon")); });
  PressStart(a);
  ASSERT_TRUE(rig.RunUntil([&] { return InRoom(a); }, 5.0));
  PressHome(a);
  rig.Run(1.0);
  EXPECT_EQ(H(a).Count("disconnected"), 1);
  EXPECT_FALSE(In(a, [] { return RealtimeClient::IsConnected(); }));
}

}  // namespace
}  // namespace modes_test
