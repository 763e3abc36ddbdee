// What one realtime client keeps belongs to its Context, and its callback targets may change while it calls them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "tests/services/realtime/RealtimeRig.h"

namespace realtime_test {
namespace {

using PerClient = RealtimeTest;

TEST_F(PerClient, TwoContextsInOneProcessShareNothingOfTheirClients) {
  const int a = AddClient(0.05, "alpha");
  const int b = AddClient(0.05, "beta");
  In(a, [] {
    RealtimeClient::SetSendRate(12);
    RealtimeClient::LocalPlayer()->SetCustomProperties({{"skin", Value(4)}});
  });
  Enter(a);
  const int ball = Make(a, kBall);
  Settle();

  In(b, [&] {
    EXPECT_EQ(RealtimeClient::NickName(), "beta");
    EXPECT_EQ(RealtimeClient::AuthValues().Parameters.at("username"), "user1");
    EXPECT_EQ(RealtimeClient::SendRate(), RealtimeClient::kDefaultSendRate);
    EXPECT_FALSE(RealtimeClient::IsConnected());
    EXPECT_FALSE(RealtimeClient::InRoom());
    EXPECT_FALSE(RealtimeClient::CurrentRoom());
    EXPECT_TRUE(RealtimeClient::PlayerList().empty());
    EXPECT_FALSE(RealtimeClient::GetView(ball));
    EXPECT_EQ(RealtimeClient::LocalPlayer()->ActorNumber(), -1);
    EXPECT_FALSE(Has(RealtimeClient::LocalPlayer()->CustomProperties(), "skin"));
    EXPECT_EQ(RealtimeClient::NetTime(), 0.0);
  });
  EXPECT_NE(In(a, [] { return RealtimeClient::LocalPlayer().get(); }),
            In(b, [] { return RealtimeClient::LocalPlayer().get(); }));
  EXPECT_TRUE(Rec(b).lines.empty());

  // B joins the same room: each hears its own callbacks once, through its own targets.
  Enter(b);
  Settle();
  EXPECT_EQ(Rec(a).Count("joined"), 1);
  EXPECT_EQ(Rec(b).Count("joined"), 1);
  EXPECT_TRUE(Rec(a).Saw("entered 2"));
  EXPECT_FALSE(Rec(b).Saw("entered 2"));
  EXPECT_TRUE(In(a, [] { return RealtimeClient::IsMasterClient(); }));
  EXPECT_FALSE(In(b, [] { return RealtimeClient::IsMasterClient(); }));
  // Each has a copy of the object of its own.
  EXPECT_NE(ProbeOf(a, ball).TryGet(), ProbeOf(b, ball).TryGet());
}

// Removes itself and adds `next` at its first callback.
class Handoff : public RealtimeCallbacks {
 public:
  std::vector<std::string>* heard = nullptr;
  std::shared_ptr<RealtimeCallbacks> next;
  std::string name;
  void OnConnectedToMaster() override {
    heard->push_back(name + " master");
    RealtimeClient::RemoveCallbackTarget(this);
    if (next) RealtimeClient::AddCallbackTarget(next);
  }
  void OnJoinedLobby() override { heard->push_back(name + " lobby"); }
};

TEST_F(PerClient, TargetsHearCallbacksInRegistrationOrderAndMayComeAndGoDuringOne) {
  std::vector<std::string> heard;
  auto later = std::make_shared<Handoff>();
  later->heard = &heard;
  later->name = "later";
  auto first = std::make_shared<Handoff>();
  first->heard = &heard;
  first->name = "first";
  first->next = later;
  auto second = std::make_shared<Handoff>();
  second->heard = &heard;
  second->name = "second";
  // A target held weakly goes with its owner.
  auto gone = std::make_shared<Handoff>();
  gone->heard = &heard;
  gone->name = "gone";
  const int id = AddClient();
  In(id, [&] {
    RealtimeClient::AddCallbackTarget(first);
    RealtimeClient::AddCallbackTarget(second);
    RealtimeClient::AddCallbackTarget(gone.get(), std::weak_ptr<const void>(gone));
  });
  gone->heard = nullptr;
  gone.reset();
  Connect(id);
  In(id, [] { RealtimeClient::JoinLobby(); });
  ASSERT_TRUE(rig.RunUntil([&] { return Rec(id).Saw("lobby"); }));
  // The one added during the call does not hear that call; the removed ones hear nothing more.
  EXPECT_EQ(heard, (std::vector<std::string>{"first master", "second master", "later lobby"}));
}

}  // namespace
}  // namespace realtime_test
