// Level sync: the master's level in the room, loads on the other clients and at a late join, and the message queue
// held while a level loads.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "tests/services/realtime/RealtimeRig.h"

namespace realtime_test {
namespace {

class LevelSync : public RealtimeTest {
 protected:
  // Loads that the test completes by hand, per client.
  std::map<int, std::vector<int>> loaded;
  std::map<int, std::shared_ptr<engine::AsyncOperation>> pending;

  int AddSyncingClient(bool sync = true) {
    const int id = AddClient();
    In(id, [&] {
      RealtimeClient::SetSyncScene(sync);
      RealtimeClient::SetLevelLoader([this, id](int level) {
        loaded[id].push_back(level);
        pending[id] = std::make_shared<engine::AsyncOperation>();
        return pending[id];
      });
    });
    return id;
  }

  void FinishLoad(int id) {
    In(id, [&] { pending.at(id)->Complete(); });
  }

  bool QueueRunning(int id) {
    return In(id, [] { return RealtimeClient::IsMessageQueueRunning(); });
  }
};

TEST_F(LevelSync, OthersLoadTheMastersLevelAndHearNothingOfTheRoomUntilItIsUp) {
  AddSyncingClient();
  AddSyncingClient();
  AddSyncingClient(false);
  FillRoom(3);
  In(0, [] { RealtimeClient::LoadLevel(3); });
  EXPECT_EQ(loaded[0], std::vector<int>{3});
  EXPECT_FALSE(QueueRunning(0));
  FinishLoad(0);
  EXPECT_TRUE(QueueRunning(0));
  Settle();
  EXPECT_EQ(loaded[1], std::vector<int>{3});
  EXPECT_TRUE(loaded[2].empty());
  EXPECT_FALSE(QueueRunning(1));
  EXPECT_EQ(In(1, [] { return RealtimeClient::LoadedLevel(); }), 3);

  // What the master makes and says while client 1 loads waits in client 1's queue, in order.
  const int ball = Make(0, kBall);
  In(0, [&] { RealtimeClient::GetView(ball)->RPC("Hit", RpcTarget::Others, 7); });
  Settle(1.0);
  EXPECT_FALSE(HasView(1, ball));
  EXPECT_TRUE(HasView(2, ball));
  FinishLoad(1);
  EXPECT_TRUE(QueueRunning(1));
  rig.Tick();
  ASSERT_TRUE(HasView(1, ball));
  EXPECT_EQ(*ProbeOf(1, ball)->calls, std::vector<std::string>{"Hit 7 from 1"});
  EXPECT_EQ(rig.Logs(1).Count(engine::LogLevel::Warning), 0);
  // The master's own echo does not load the level again.
  EXPECT_EQ(loaded[0].size(), 1u);
}

TEST_F(LevelSync, ALateJoinerLoadsTheRoomsLevelBeforeItSeesTheRoomsObjects) {
  AddSyncingClient();
  FillRoom(1);
  In(0, [] { RealtimeClient::LoadLevel(2); });
  FinishLoad(0);
  const int ball = Make(0, kBall);
  Settle();
  const int late = AddSyncingClient();
  Enter(late);
  EXPECT_EQ(loaded[late], std::vector<int>{2});
  Settle();
  EXPECT_FALSE(HasView(late, ball));
  FinishLoad(late);
  rig.Tick();
  EXPECT_TRUE(HasView(late, ball));
}

TEST_F(LevelSync, AQueuePausedByHandHoldsUntilResumedAndALoadDoesNotResumeIt) {
  AddSyncingClient();
  AddSyncingClient();
  FillRoom(2);
  In(1, [] { RealtimeClient::PauseMessageQueue(); });
  In(0, [] { RealtimeClient::LoadLevel(1); });
  FinishLoad(0);
  Settle();
  // The level property is held back with everything else.
  EXPECT_TRUE(loaded[1].empty());
  In(1, [] { RealtimeClient::ResumeMessageQueue(); });
  rig.Tick();
  ASSERT_EQ(loaded[1], std::vector<int>{1});
  In(1, [] { RealtimeClient::PauseMessageQueue(); });
  FinishLoad(1);
  EXPECT_FALSE(QueueRunning(1));
  In(1, [] { RealtimeClient::ResumeMessageQueue(); });
  EXPECT_TRUE(QueueRunning(1));
}

}  // namespace
}  // namespace realtime_test
