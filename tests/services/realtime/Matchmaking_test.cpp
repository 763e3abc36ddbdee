// Connection, lobby, joining and creating rooms, the master client, leaving.
#include <gtest/gtest.h>

#include "tests/services/realtime/RealtimeRig.h"

namespace realtime_test {
namespace {

using Matchmaking = RealtimeTest;

// Clients are indexed from 0 while the room numbers its actors from 1, so client 0 becomes actor 1
// and client 1 becomes actor 2. Most checks below depend on that shift.
TEST_F(Matchmaking, RandomJoinFailsWithNoMatchThenTheCreatorIsMasterAndOthersJoinIt) {
  AddClient();
  AddClient();
  Connect(0);
  Connect(1);
  EXPECT_EQ(In(0, [] { return std::string(RealtimeClient::ConnectionStateName()); }), "ConnectedToMaster");

  // True only means the request went out. The state turns to Joining at once, and the outcome
  // arrives later as a callback, which is why the test then runs the rig until the record shows
  // it.
  In(0, [] { EXPECT_TRUE(RealtimeClient::JoinRandomRoom()); });
  EXPECT_EQ(In(0, [] { return std::string(RealtimeClient::ConnectionStateName()); }), "Joining");
  ASSERT_TRUE(rig.RunUntil([&] { return Rec(0).Count("random failed") == 1; }));
  EXPECT_TRUE(Rec(0).Saw("random failed " + std::to_string(ErrorCode::NoMatchFound)));
  // A failed random join leaves the client ready for another operation, so the create below needs
  // no new connection.
  EXPECT_TRUE(In(0, [] { return RealtimeClient::IsReady(); }));

  RoomOptions options;
  options.MaxPlayers = 8;
  options.PublishUserId = true;
  In(0, [&] { EXPECT_TRUE(RealtimeClient::CreateRoom("", options)); });
  ASSERT_TRUE(rig.RunUntil([&] { return In(0, [] { return RealtimeClient::InRoom(); }); }));
  // Created before joined, and at the join the room is readable.
  EXPECT_EQ(Rec(0).Only("created").size(), 1u);
  // The two lines must be neighbours in the record, so a callback heard between them would fail
  // the check as surely as a reversed order.
  const auto created = std::find(Rec(0).lines.begin(), Rec(0).lines.end(), "created");
  ASSERT_NE(created + 1, Rec(0).lines.end());
  EXPECT_EQ(*(created + 1), "joined");
  In(0, [] {
    EXPECT_TRUE(RealtimeClient::IsMasterClient());
    EXPECT_EQ(RealtimeClient::LocalPlayer()->ActorNumber(), 1);
    EXPECT_EQ(RealtimeClient::CurrentRoom()->MaxPlayers(), 8);
    EXPECT_FALSE(RealtimeClient::CurrentRoom()->Name().empty());
  });

  // The same call that failed for client 0 now succeeds, because there is an open room to match.
  In(1, [] { EXPECT_TRUE(RealtimeClient::JoinRandomRoom()); });
  ASSERT_TRUE(rig.RunUntil([&] { return In(1, [] { return RealtimeClient::InRoom(); }); }));
  // Client 1 is already in the room here, but client 0 may not have heard of it yet, and its
  // record is read for "entered 2" below.
  Settle();
  In(1, [] {
    EXPECT_FALSE(RealtimeClient::IsMasterClient());
    ASSERT_EQ(RealtimeClient::PlayerList().size(), 2u);
    EXPECT_EQ(RealtimeClient::PlayerList()[0]->ActorNumber(), 1);
    EXPECT_EQ(RealtimeClient::PlayerList()[0]->NickName(), "player0");
    // Published user ids: others see them.
    EXPECT_EQ(RealtimeClient::PlayerList()[0]->UserId(), "user0");
    EXPECT_EQ(RealtimeClient::MasterClient()->ActorNumber(), 1);
  });
  EXPECT_TRUE(Rec(0).Saw("entered 2"));
  EXPECT_FALSE(Rec(1).Saw("created"));
}

TEST_F(Matchmaking, UserIdsStayPrivateUnlessTheRoomPublishesThem) {
  FillRoom(2);
  In(1, [] {
    EXPECT_EQ(RealtimeClient::CurrentRoom()->GetPlayer(1)->UserId(), "");
    EXPECT_EQ(RealtimeClient::LocalPlayer()->UserId(), "user1");
  });
}

// FillRoom takes clients 0 to 7 into "arena", which uses up all eight seats before the ninth
// client connects.
TEST_F(Matchmaking, AtMostEightPlayersAndAClosedRoomIsNotJoined) {
  FillRoom(8);
  EXPECT_EQ(rig.Server().PlayersIn("arena"), 8);
  const int ninth = AddClient();
  Connect(ninth);
  In(ninth, [] { RealtimeClient::JoinRoom("arena"); });
  ASSERT_TRUE(rig.RunUntil([&] { return Rec(ninth).Count("join failed") == 1; }));
  EXPECT_TRUE(Rec(ninth).Saw("join failed " + std::to_string(ErrorCode::GameFull)));
  // A random join passes over the full room instead of trying it, so it ends in its own failure
  // callback and not in a second "join failed".
  In(ninth, [] { RealtimeClient::JoinRandomRoom(); });
  ASSERT_TRUE(rig.RunUntil([&] { return Rec(ninth).Count("random failed") == 1; }));

  // A seat frees up, but the master closes the room.
  In(7, [] { RealtimeClient::LeaveRoom(); });
  In(0, [] { EXPECT_TRUE(RealtimeClient::CurrentRoom()->SetIsOpen(false)); });
  // Only the master's write is accepted. Client 1 tries to reopen the room right after it was
  // closed, and the check on client 3 shows that the refused call changed nothing.
  In(1, [] { EXPECT_FALSE(RealtimeClient::CurrentRoom()->SetIsOpen(true)); });
  Settle();
  EXPECT_FALSE(In(3, [] { return RealtimeClient::CurrentRoom()->IsOpen(); }));
  In(ninth, [] { RealtimeClient::JoinRoom("arena"); });
  // The count is 2 because the record still holds the refusal for the full room. With seven of
  // eight seats taken, the reason is now GameClosed and no longer GameFull.
  ASSERT_TRUE(rig.RunUntil([&] { return Rec(ninth).Count("join failed") == 2; }));
  EXPECT_TRUE(Rec(ninth).Saw("join failed " + std::to_string(ErrorCode::GameClosed)));
}

TEST_F(Matchmaking, RoomsArePartitionedByAppVersion) {
  AddClient();
  AddClient();
  Connect(0, "1.0");
  Connect(1, "2.0");
  In(0, [] { RealtimeClient::CreateRoom("arena"); });
  // The room must exist before client 1 looks for one. Otherwise the failed match would prove
  // nothing about versions.
  Settle();
  In(1, [] { RealtimeClient::JoinRandomRoom(); });
  ASSERT_TRUE(rig.RunUntil([&] { return Rec(1).Count("random failed") == 1; }));
  // The same name is free in the other version.
  In(1, [] { RealtimeClient::CreateRoom("arena"); });
  ASSERT_TRUE(rig.RunUntil([&] { return In(1, [] { return RealtimeClient::InRoom(); }); }));
  EXPECT_TRUE(In(1, [] { return RealtimeClient::IsMasterClient(); }));
  // The server counts rooms across versions, so the two rooms named "arena" are counted
  // separately.
  EXPECT_EQ(rig.Server().RoomCount(), 2u);
}

TEST_F(Matchmaking, CreatingARoomWhoseNameIsTakenFails) {
  FillRoom(1);
  AddClient();
  Connect(1);
  In(1, [] { RealtimeClient::CreateRoom("arena"); });
  ASSERT_TRUE(rig.RunUntil([&] { return Rec(1).Count("create failed") == 1; }));
  EXPECT_TRUE(Rec(1).Saw("create failed " + std::to_string(ErrorCode::GameIdAlreadyExists)));
  EXPECT_FALSE(In(1, [] { return RealtimeClient::InRoom(); }));
}

TEST_F(Matchmaking, TheLobbyListsRoomsWithTheirCountsAndDropsEmptyOnes) {
  AddClient();
  AddClient();
  Connect(1);
  // Client 1 is in the lobby before the room exists, so it hears each stage of the room's life as
  // a list update.
  In(1, [] { EXPECT_TRUE(RealtimeClient::JoinLobby()); });
  ASSERT_TRUE(rig.RunUntil([&] { return Rec(1).Saw("lobby"); }));
  EXPECT_TRUE(In(1, [] { return RealtimeClient::InLobby(); }));
  Enter(0, "first");
  Settle();
  EXPECT_TRUE(Rec(1).Saw("list first 1/8 open"));
  In(0, [] { RealtimeClient::CurrentRoom()->SetIsOpen(false); });
  Settle();
  EXPECT_TRUE(Rec(1).Saw("list first 1/8 closed"));
  In(0, [] { RealtimeClient::LeaveRoom(); });
  Settle();
  // The removal entry still carries the room's last state: closed from the step before, with its
  // count down from 1 to 0.
  EXPECT_TRUE(Rec(1).Saw("list first 0/8 closed removed"));
  EXPECT_EQ(rig.Server().RoomCount(), 0u);
}

TEST_F(Matchmaking, WhenTheMasterLeavesTheLowestActorLeftBecomesMasterEverywhere) {
  FillRoom(4);
  // Actor 2 leaves first to open a gap. When actor 1 then goes, actors 3 and 4 remain and the
  // lowest is 3, so a rule that simply took the next number would fail here.
  In(1, [] { RealtimeClient::LeaveRoom(); });
  Settle();
  In(0, [] { RealtimeClient::LeaveRoom(); });
  Settle();
  for (int id : {2, 3}) {
    EXPECT_TRUE(Rec(id).Saw("new master 3")) << id;
    EXPECT_EQ(In(id, [] { return RealtimeClient::MasterClient()->ActorNumber(); }), 3) << id;
    // The new master is in place when the departure is heard.
    const auto master = std::find(Rec(id).lines.begin(), Rec(id).lines.end(), "new master 3");
    const auto left = std::find(Rec(id).lines.begin(), Rec(id).lines.end(), "player left 1");
    EXPECT_LT(master, left) << id;
  }
  EXPECT_TRUE(In(2, [] { return RealtimeClient::IsMasterClient(); }));
  // Actor 2's departure must not announce a master, since actor 1 still held the role. One line in
  // total proves it.
  EXPECT_EQ(Rec(2).Count("new master"), 1);
}

TEST_F(Matchmaking, ActorNumbersAreNeverReusedInARoom) {
  FillRoom(2);
  In(1, [] { RealtimeClient::LeaveRoom(); });
  Settle();
  EXPECT_TRUE(Rec(1).Saw("left"));
  // Back at the master server after leaving.
  EXPECT_EQ(Rec(1).Only("master").size(), 2u);
  // Actor 2 is free again and the room has one player, yet the returning client gets 3: numbers go
  // on from the highest given out, not from the player count.
  In(1, [] { RealtimeClient::JoinRoom("arena"); });
  ASSERT_TRUE(rig.RunUntil([&] { return In(1, [] { return RealtimeClient::InRoom(); }); }));
  EXPECT_EQ(In(1, [] { return RealtimeClient::LocalPlayer()->ActorNumber(); }), 3);
}

TEST_F(Matchmaking, DisconnectInsideARoomReportsLeftRoomThenDisconnected) {
  FillRoom(2);
  In(1, [] {
    // Both calls run with no tick between them, so the disconnect comes while the leave is still
    // under way. The client's own state must change at once, while the callbacks are checked after
    // Settle.
    RealtimeClient::LeaveRoom();
    RealtimeClient::Disconnect();
    EXPECT_FALSE(RealtimeClient::IsConnected());
    EXPECT_FALSE(RealtimeClient::InRoom());
  });
  Settle();
  // The record also holds the lines from connecting and joining, so only its last two are
  // compared.
  const std::vector<std::string> tail(Rec(1).lines.end() - 2, Rec(1).lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"left", "disconnected DisconnectByClientLogic"}));
  EXPECT_TRUE(Rec(0).Saw("player left 2"));
  EXPECT_EQ(rig.Server().PlayersIn("arena"), 1);
  // A fresh connection works as the first did.
  Connect(1);
  EXPECT_TRUE(In(1, [] { return RealtimeClient::IsReady(); }));
}

// Each call returns false straight away, so callers can test the result without waiting for a
// failure callback.
TEST_F(Matchmaking, OperationsOutOfTurnAreRefusedOnTheClient) {
  AddClient();
  In(0, [] {
    EXPECT_FALSE(RealtimeClient::JoinRandomRoom());
    EXPECT_FALSE(RealtimeClient::JoinLobby());
    EXPECT_FALSE(RealtimeClient::LeaveRoom());
    EXPECT_FALSE(RealtimeClient::GetCustomRoomList(TypedLobby("sql", LobbyType::SqlLobby), "C0 > 1"));
    // Outside a room there is no shared clock, and the time reads as zero.
    EXPECT_EQ(RealtimeClient::NetTime(), 0.0);
  });
  Connect(0);
  In(0, [] { EXPECT_FALSE(RealtimeClient::ConnectUsingSettings()); });
}

TEST_F(Matchmaking, PingsDifferByLatencyAndTheRoomClockIsSharedAndStartsNearZero) {
  AddClient(0.02);
  AddClient(0.08);
  FillRoom(2);
  // Latency is given one way in seconds and the round trip is reported in milliseconds: 0.02 s
  // each way gives 40, and 0.08 s gives 160.
  EXPECT_EQ(In(0, [] { return RealtimeClient::RoundTripTime(); }), 40);
  EXPECT_EQ(In(1, [] { return RealtimeClient::RoundTripTime(); }), 160);
  // No tick runs between the readings, so any difference between them would come from the clients'
  // latency and not from time passing.
  const double a = In(0, [] { return RealtimeClient::NetTime(); });
  const double b = In(1, [] { return RealtimeClient::NetTime(); });
  EXPECT_DOUBLE_EQ(a, b);
  EXPECT_NEAR(a, rig.Now(), 1e-9);
  EXPECT_LT(a, 10.0);
  EXPECT_EQ(In(0, [] { return RealtimeClient::Time(); }), a);
}

}  // namespace
}  // namespace realtime_test
