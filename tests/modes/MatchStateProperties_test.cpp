// The match-state channel: the master's steps and scores reach every client as events in the service's order, and
// the match starts once per room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes/RoomsPropsManager.h"
#include "services/realtime/Value.h"
#include "tests/modes/MatchPropertiesRig.h"

namespace modes_test {
namespace {

using services::realtime::Value;
using services::realtime::ValueArray;
using Strings = std::vector<std::string>;
using MatchStateChannel = MatchPropertiesRig;

std::string T(double t) { return Value(static_cast<float>(t)).ToString(); }

TEST_F(MatchStateChannel, StepsReachEveryClientWithTheNetworkTimeOfTheWrite) {
  Fill(2);
  engine::Ref<RoomsPropsManager> master = AddStateChannel(0);
  AddStateChannel(1);
  Settle();

  const double written = In(0, [&] {
    master->StartPreRound(123.0f);
    master->StartRound(123.0f);
    master->StartDrawRound(123.0f);
    master->UpdateMatchTimer(123.0f);
    return RealtimeClient::NetTime();
  });
  Settle();
  const Strings expected{"preround " + T(written), "round " + T(written), "draw " + T(written), "timer 123"};
  EXPECT_EQ(steps[0]->lines, expected) << "the master applies its own steps when they come back";
  EXPECT_EQ(steps[1]->lines, expected);
  EXPECT_NE(T(written), "123");
}

TEST_F(MatchStateChannel, StatesWithoutAStepEventAreOnlyLogged) {
  Fill(2);
  AddStateChannel(1);
  Settle();
  for (int code : {9, 10, 12, 0, 42}) {
    In(0, [&] {
      RealtimeClient::CurrentRoom()->SetCustomProperties({{"MST", Value(ValueArray{Value(5.5f), Value(code)})}});
    });
  }
  // Not a [time, code] record: nothing at all.
  In(0, [] { RealtimeClient::CurrentRoom()->SetCustomProperties({{"MST", Value(7)}}); });
  Settle();
  EXPECT_TRUE(steps[1]->lines.empty());
  In(1, [&] {
    EXPECT_TRUE(rig.Logs(1).Contains(engine::LogLevel::Info, "RoomPropertiesUpdate-> MatchState : 5.5 RoundEnded"));
    EXPECT_TRUE(rig.Logs(1).Contains(engine::LogLevel::Info, "RoomPropertiesUpdate-> MatchState : 5.5 Results"));
  });
}

TEST_F(MatchStateChannel, ScoreRecordsKeepTheirLengthAndOrderAndFollowAStepOfTheSameUpdate) {
  Fill(2);
  engine::Ref<RoomsPropsManager> master = AddStateChannel(0);
  AddStateChannel(1);
  Settle();
  In(0, [&] {
    master->HandleMatchResults(1, 2, 3, 4, 0);
    master->HandleMatchResults(7, 5);
    master->HandleMatchResults(2, 1, 3);
    RealtimeClient::CurrentRoom()->SetCustomProperties(
        {{"MSe", Value::ArrayOf(std::vector<int>{3, 3})}, {"MST", Value(ValueArray{Value(9.0f), Value(7)})}});
  });
  Settle();
  EXPECT_EQ(steps[1]->lines, (Strings{"score 1 2 3 4 0", "score 7 5", "score 2 1 3", "draw 9", "score 3 3"}));
  EXPECT_EQ(steps[0]->lines, steps[1]->lines);
}

TEST_F(MatchStateChannel, TheMatchStartsOncePerRoomWhateverComesLate) {
  Fill(3);
  engine::Ref<RoomsPropsManager> master = AddStateChannel(0);
  AddStateChannel(1);
  Settle();
  In(0, [] { EXPECT_EQ(RoomValue("MS"), Value(false)); });

  // Two all-loaded checks before the first start comes back.
  In(0, [&] {
    master->HandleAllPlayerLoaded();
    master->HandleAllPlayerLoaded();
  });
  Settle();
  ASSERT_EQ(steps[1]->lines.size(), 1u);
  EXPECT_EQ(steps[1]->lines[0].rfind("start ", 0), 0u);
  In(1, [] { EXPECT_EQ(RoomValue("MS"), Value(true)); });

  // A client whose scene comes up after the start does not take it back, and a later check starts nothing.
  AddStateChannel(2);
  Settle();
  In(0, [&] { master->HandleAllPlayerLoaded(); });
  Settle();
  for (int id = 0; id < 3; ++id) {
    In(id, [] { EXPECT_EQ(RoomValue("MS"), Value(true)); });
    // The late client's channel was not there for the start.
    EXPECT_EQ(steps[static_cast<std::size_t>(id)]->lines.size(), id == 2 ? 0u : 1u) << "client " << id;
  }
}

}  // namespace
}  // namespace modes_test
