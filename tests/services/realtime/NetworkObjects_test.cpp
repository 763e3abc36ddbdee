// Network objects: instantiation and its replay to late joiners, ownership, remote calls and observed streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Destroy.h"
#include "services/realtime/AnimatorSync.h"
#include "tests/services/realtime/RealtimeRig.h"

namespace realtime_test {
namespace {

using NetworkObjects = RealtimeTest;

TEST_F(NetworkObjects, AnInstantiationShowsEverywhereWithOneIdItsOwnerAndItsDataBeforeAwake) {
  FillRoom(3);
  const ValueArray data{Value(std::uint8_t{5}), Value(42)};
  const int id = Make(1, kBall, data);
  EXPECT_NE(id, 0);
  Settle();
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    engine::Ref<Probe> probe = ProbeOf(c, id);
    ASSERT_TRUE(probe);
    EXPECT_EQ(*probe->awakeViewId, id);
    EXPECT_EQ(*probe->awakeOwner, 2);
    EXPECT_EQ(*probe->awakeData, data);
    EXPECT_EQ(*probe->created, 1);
    EXPECT_EQ(OwnerOf(c, id), 2);
    EXPECT_EQ(In(c, [&] { return RealtimeClient::GetView(id)->IsOwnedLocally(); }), c == 1);
    EXPECT_EQ(In(c, [&] { return RealtimeClient::IsMine(probe->gameObject()); }), c == 1);
  }
  // Outside a room nothing can be made.
  AddClient();
  In(3, [] { EXPECT_FALSE(RealtimeClient::Instantiate(kBall, {}, engine::Quaternion::identity())); });
  EXPECT_TRUE(rig.Logs(3).Contains(engine::LogLevel::Error, "outside a room"));
}

TEST_F(NetworkObjects, ALateJoinerGetsWhatStillExistsButNotWhatLeftWithItsCreator) {
  FillRoom(2);
  const int room = Make(0, kBot, {Value(7)}, true);
  const int kept = Make(0, kBall);
  const int gone = Make(1, kBall);
  Settle();
  ASSERT_TRUE(HasView(0, gone));
  const engine::Ref<Probe> goneOnMaster = ProbeOf(0, gone);
  In(1, [] { RealtimeClient::LeaveRoom(); });
  Settle();
  // The leaver's object is destroyed on every client; the room's object stays.
  EXPECT_FALSE(HasView(0, gone));
  EXPECT_FALSE(goneOnMaster);
  EXPECT_TRUE(HasView(0, room));

  const double madeAt = *ProbeOf(0, room)->createdAt;
  const int late = AddClient();
  Enter(late);
  Settle();
  EXPECT_TRUE(HasView(late, room));
  EXPECT_TRUE(HasView(late, kept));
  EXPECT_FALSE(HasView(late, gone));
  engine::Ref<Probe> replayed = ProbeOf(late, room);
  EXPECT_EQ(*replayed->awakeData, ValueArray{Value(7)});
  EXPECT_EQ(*replayed->awakeOwner, 0);
  // The replay keeps the time the object was made.
  EXPECT_DOUBLE_EQ(*replayed->createdAt, madeAt);
  EXPECT_GT(madeAt, 0.0);
  EXPECT_EQ(OwnerOf(late, room), 1);
}

TEST_F(NetworkObjects, OwnershipIsHandedOverByItsHolderAndComesBackWhenTheHolderLeaves) {
  FillRoom(3);
  const int bot = Make(0, kBot, {}, true);
  const int ball = Make(0, kBall);
  Settle();
  ASSERT_TRUE(In(0, [&] { return RealtimeClient::GetView(bot)->IsOwnedLocally(); }));

  // The master hands the room's object to actor 2.
  In(0, [&] { RealtimeClient::GetView(bot)->TransferOwnership(2); });
  Settle();
  const std::string toTwo = "owner " + std::to_string(bot) + " 2 from 1";
  for (int c = 0; c < 3; ++c) {
    EXPECT_TRUE(Rec(c).Saw(toTwo)) << c;
    EXPECT_EQ(In(c, [&] { return RealtimeClient::GetView(bot)->IsOwnedLocally(); }), c == 1) << c;
  }
  // Only the holder may pass it on, and a fixed object stays where it is.
  In(2, [&] { RealtimeClient::GetView(bot)->TransferOwnership(3); });
  In(2, [&] { RealtimeClient::GetView(ball)->TransferOwnership(3); });
  In(0, [&] { RealtimeClient::GetView(ball)->TransferOwnership(3); });
  Settle();
  EXPECT_EQ(Rec(2).Count("owner refused"), 2);
  EXPECT_EQ(Rec(0).Count("owner refused"), 1);
  EXPECT_EQ(Rec(1).Count("owner refused"), 0);
  EXPECT_EQ(OwnerOf(2, bot), 2);
  EXPECT_EQ(OwnerOf(2, ball), 1);

  In(1, [&] { RealtimeClient::GetView(bot)->TransferOwnership(3); });
  Settle();
  EXPECT_EQ(OwnerOf(0, bot), 3);
  // Its holder leaves: it returns to the room, run by the master, and everyone hears where it came from.
  In(2, [] { RealtimeClient::LeaveRoom(); });
  Settle();
  for (int c : {0, 1}) {
    EXPECT_TRUE(Rec(c).Saw("owner " + std::to_string(bot) + " 1 from 3")) << c;
    EXPECT_EQ(In(c, [&] { return RealtimeClient::GetView(bot)->OwnerActorNr(); }), 0) << c;
  }
  EXPECT_TRUE(In(0, [&] { return RealtimeClient::GetView(bot)->IsOwnedLocally(); }));
  // The master leaves: the new master runs the room's objects and hears so.
  In(0, [] { RealtimeClient::LeaveRoom(); });
  Settle();
  EXPECT_TRUE(Rec(1).Saw("owner " + std::to_string(bot) + " 2 from 1"));
  EXPECT_TRUE(In(1, [&] { return RealtimeClient::GetView(bot)->IsOwnedLocally(); }));
  EXPECT_FALSE(HasView(1, ball));
}

TEST_F(NetworkObjects, CallsGoToOthersOrToAllInOneOrderWhoeverOwnsTheView) {
  FillRoom(3);
  const int ball = Make(0, kBall);
  Settle();
  // Sent in the same tick from clients of different latency, in an order of their own.
  for (int round = 0; round < 3; ++round) {
    for (int c : {2, 0, 1}) {
      In(c, [&] { RealtimeClient::GetView(ball)->RPC("Shout", RpcTarget::AllRelayed, round * 10 + c); });
    }
    rig.Tick();
  }
  // A call on a view the sender does not own is relayed too.
  In(2, [&] { RealtimeClient::GetView(ball)->RPC("Hit", RpcTarget::Others, 25); });
  Settle();
  const std::vector<std::string> order = *ProbeOf(0, ball)->calls;
  ASSERT_EQ(order.size(), 10u);
  EXPECT_EQ(order.back(), "Hit 25 from 3");
  EXPECT_EQ(*ProbeOf(1, ball)->calls, order);
  std::vector<std::string> withoutOwn = order;
  withoutOwn.pop_back();
  EXPECT_EQ(*ProbeOf(2, ball)->calls, withoutOwn);
  // Each sender's calls keep their order.
  std::vector<std::string> fromOne;
  for (const std::string& s : order) {
    if (s.ends_with("from 1")) fromOne.push_back(s);
  }
  EXPECT_EQ(fromOne, (std::vector<std::string>{"Shout 0 from 1", "Shout 10 from 1", "Shout 20 from 1"}));

  // Arguments that do not fit the method, or a name nothing answers, are logged where they arrive.
  In(0, [&] {
    RealtimeClient::GetView(ball)->RPC("Hit", RpcTarget::Others, std::string("much"));
    RealtimeClient::GetView(ball)->RPC("Nobody", RpcTarget::Others);
    RealtimeClient::GetView(ball)->RPC("Note", RpcTarget::Others, std::string("at"), engine::Vector3(4, 0, 0));
  });
  Settle();
  EXPECT_TRUE(rig.Logs(1).Contains(engine::LogLevel::Error, "arguments its method does not take"));
  EXPECT_TRUE(rig.Logs(1).Contains(engine::LogLevel::Error, "answers the call \"Nobody\""));
  EXPECT_EQ(ProbeOf(1, ball)->calls->back(), "Note at 4");
}

TEST_F(NetworkObjects, ACallRightAfterTheInstantiationFindsTheObjectOnEveryClient) {
  FillRoom(2);
  In(0, [] {
    engine::Ref<engine::GameObject> go = RealtimeClient::Instantiate(kBall, {}, engine::Quaternion::identity());
    go->GetComponent<NetworkView>()->RPC("Hit", RpcTarget::Others, 1);
  });
  Settle();
  EXPECT_EQ(*ProbeOf(1, 1001)->calls, std::vector<std::string>{"Hit 1 from 1"});
  EXPECT_EQ(rig.Logs(1).Count(engine::LogLevel::Warning), 0);
}

TEST_F(NetworkObjects, StreamsFlowFromTheControllerAtTheSerializationRate) {
  FillRoom(2);
  const int bot = Make(0, kBot, {}, true);
  Settle();
  ProbeOf(0, bot)->value = 3.5f;
  const int readBefore = *ProbeOf(1, bot)->streamsRead;
  rig.Run(1.0);
  engine::Ref<Probe> remote = ProbeOf(1, bot);
  EXPECT_FLOAT_EQ(remote->value, 3.5f);
  EXPECT_NEAR(*remote->streamsRead - readBefore, RealtimeClient::kDefaultSerializationRate, 1);
  EXPECT_EQ(*remote->streamsWritten, 0);
  EXPECT_GT(*remote->lastSendTime, 0.0);

  In(0, [] { RealtimeClient::SetSerializationRate(30); });
  const int written = *ProbeOf(0, bot)->streamsWritten;
  rig.Run(1.0);
  EXPECT_NEAR(*ProbeOf(0, bot)->streamsWritten - written, 30, 1);

  // Handed over, the stream turns round: the new holder writes, the master reads.
  In(0, [&] { RealtimeClient::GetView(bot)->TransferOwnership(2); });
  Settle();
  ProbeOf(1, bot)->value = -1.0f;
  rig.Run(0.5);
  EXPECT_FLOAT_EQ(ProbeOf(0, bot)->value, -1.0f);

  // What is observed may change at run time: with nothing observed nothing is sent.
  In(1, [&] { RealtimeClient::GetView(bot)->ObservedComponents.clear(); });
  ProbeOf(1, bot)->value = 9.0f;
  rig.Run(0.5);
  EXPECT_FLOAT_EQ(ProbeOf(0, bot)->value, -1.0f);
}

// Frames of 60 a second, as the game runs, each a hair short of a 60th, so that they come a little before the
// stream's ticks.
class StreamsAtSixtyFrames : public RealtimeTest {
 protected:
  StreamsAtSixtyFrames() : RealtimeTest({}, 0.0166666f) {}
};

TEST_F(StreamsAtSixtyFrames, ARateOfThirtyIsKeptWhenItsTicksFallOnFrames) {
  FillRoom(2);
  const int ball = Make(0, kBall);
  In(0, [] {
    RealtimeClient::SetSerializationRate(30);
    RealtimeClient::SetSendRate(30);
  });
  Settle();
  const int read = *ProbeOf(1, ball)->streamsRead;
  const int written = *ProbeOf(0, ball)->streamsWritten;
  rig.Run(2.0);
  EXPECT_NEAR(*ProbeOf(0, ball)->streamsWritten - written, 60, 1);
  EXPECT_NEAR(*ProbeOf(1, ball)->streamsRead - read, 60, 1);
}

// An animator of the test: named parameters and layer weights in maps.
class FakeAnimator : public engine::Behaviour, public IAnimatorValues {
  ENGINE_TYPE(FakeAnimator, "Test.FakeAnimator", engine::Behaviour)

 public:
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, int, std::less<>> ints;
  std::map<std::string, bool, std::less<>> bools;
  std::vector<std::string> triggers;
  std::vector<float> layers{1.0f, 0.0f};

  float GetFloat(std::string_view n) const override { return Find(floats, n, 0.0f); }
  void SetFloat(std::string_view n, float v) override { floats[std::string(n)] = v; }
  int GetInteger(std::string_view n) const override { return Find(ints, n, 0); }
  void SetInteger(std::string_view n, int v) override { ints[std::string(n)] = v; }
  bool GetBool(std::string_view n) const override { return Find(bools, n, false); }
  void SetBool(std::string_view n, bool v) override { bools[std::string(n)] = v; }
  bool IsTriggerSet(std::string_view n) const override { return Find(bools, n, false); }
  void SetTrigger(std::string_view n) override { triggers.emplace_back(n); }
  int layerCount() const override { return static_cast<int>(layers.size()); }
  float GetLayerWeight(int l) const override { return layers[static_cast<std::size_t>(l)]; }
  void SetLayerWeight(int l, float w) override { layers[static_cast<std::size_t>(l)] = w; }

 private:
  template<class M, class V>
  static V Find(const M& m, std::string_view n, V fallback) {
    auto it = m.find(n);
    return it != m.end() ? it->second : fallback;
  }
};

TEST_F(NetworkObjects, TheAnimatorSyncCarriesChosenParametersAndLayersInTheViewsStream) {
  FillRoom(2);
  for (int c = 0; c < 2; ++c) {
    In(c, [] {
      engine::Templates::Register("Test/Animated", [](engine::GameObject& root) {
        engine::Ref<NetworkView> view = root.AddComponent<NetworkView>();
        root.AddComponent<FakeAnimator>();
        engine::Ref<AnimatorSync> sync = root.AddComponent<AnimatorSync>();
        sync->SetParameterSynchronized("Speed", AnimatorParameterType::Float, SynchronizeType::Continuous);
        sync->SetParameterSynchronized("Weapon", AnimatorParameterType::Int, SynchronizeType::Continuous);
        sync->SetParameterSynchronized("Dead", AnimatorParameterType::Bool, SynchronizeType::Disabled);
        sync->SetParameterSynchronized("Dash", AnimatorParameterType::Trigger, SynchronizeType::Continuous);
        sync->SetLayerSynchronized(1, SynchronizeType::Continuous);
        view->ObservedComponents.push_back(sync);
      });
    });
  }
  const int id = Make(0, "Test/Animated");
  Settle();
  engine::Ref<FakeAnimator> mine = In(0, [&] { return RealtimeClient::GetView(id)->GetComponent<FakeAnimator>(); });
  engine::Ref<FakeAnimator> theirs = In(1, [&] { return RealtimeClient::GetView(id)->GetComponent<FakeAnimator>(); });
  mine->floats["Speed"] = 2.5f;
  mine->ints["Weapon"] = 3;
  mine->bools["Dead"] = true;
  mine->bools["Dash"] = true;
  mine->layers[1] = 0.75f;
  rig.Run(0.5);
  EXPECT_FLOAT_EQ(theirs->floats["Speed"], 2.5f);
  EXPECT_EQ(theirs->ints["Weapon"], 3);
  EXPECT_FALSE(theirs->bools.contains("Dead"));
  EXPECT_FALSE(theirs->triggers.empty());
  EXPECT_FLOAT_EQ(theirs->layers[1], 0.75f);
  EXPECT_FLOAT_EQ(theirs->layers[0], 1.0f);
}

}  // namespace
}  // namespace realtime_test
