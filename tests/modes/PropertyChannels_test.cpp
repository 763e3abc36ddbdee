// Room and player property channels: what each hears of the room's updates, and what a write changes at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "modes/PlayerPropertiesBase.h"
#include "modes/RoomPropertiesBase.h"
#include "tests/modes/ChannelsRig.h"

namespace modes_test {
namespace {

using services::realtime::PlayerRef;
using services::realtime::Properties;
using services::realtime::RealtimeClient;
using PropertyChannels = ChannelsRig;

// Client 1 holds two channels, one under the written name and one under "bots". Both are expected
// to get each update with the full table of changed keys, so a channel's name selects what it
// reads and writes, not what it hears. A subscriber that cares about a single key has to look for
// it in the table.
TEST_F(PropertyChannels, EveryRoomChannelHearsEveryUpdateWithTheWholeTable) {
  Fill(2);
  std::vector<std::string> heard;
  // Flattens a changed table to one string such as "MI=2;MS=1;". The expected lines below
  // therefore also depend on the table being iterated with MI before MS.
  auto keys = [](const Properties& changed) {
    std::string out;
    for (const auto& [key, value] : changed) out += key + "=" + value.ToString() + ";";
    return out;
  };
  std::shared_ptr<RoomPropertiesBase> writer = In(0, [] { return RoomPropertiesBase::Create("MMT"); });
  In(1, [&] {
    for (const char* name : {"MMT", "bots"}) {
      // The local pointer is gone at the end of each pass, yet both channels are expected to
      // report later, so a channel must live on without its creator holding it.
      std::shared_ptr<RoomPropertiesBase> channel = RoomPropertiesBase::Create(name);
      // The name is captured by value because the loop variable changes with each pass, while
      // heard outlives the callbacks' use and is shared by both channels.
      channel->OnRoomPropertiesChange.Subscribe(
          [&heard, name, keys](const Properties& changed) { heard.push_back(std::string(name) + " " + keys(changed)); });
    }
  });
  int writerHeard = 0;
  writer->OnRoomPropertiesChange.Subscribe([&](const Properties&) { ++writerHeard; });

  In(0, [&] {
    writer->SetRoomProp(12.5f);
    EXPECT_EQ(writer->Value(), services::realtime::Value(12.5f)) << "the writer's Value is set at once";
    EXPECT_TRUE(writer->GetRoomPropValue().IsNull()) << "the room holds it only when the echo arrives";
    // Written straight to the room, past the channel. Two keys in one call make one update, which
    // is why the writer counts 2 updates in the end and not 3.
    RealtimeClient::CurrentRoom()->SetCustomProperties({{"MI", 2}, {"MS", 1}});
  });
  EXPECT_EQ(writerHeard, 0);
  Settle();
  EXPECT_EQ(writerHeard, 2) << "the writer hears its own write";
  // Updates arrive in the order they were sent, and within one update the channels report in the
  // order they were created.
  EXPECT_EQ(heard, (std::vector<std::string>{"MMT MMT=12.5;", "bots MMT=12.5;", "MMT MI=2;MS=1;", "bots MI=2;MS=1;"}));
  // This channel is created after both updates and still reads 12.5, so the value comes from the
  // room and not from anything the channel heard.
  EXPECT_EQ(In(1, [] { return RoomPropertiesBase::Create("MMT")->GetRoomPropValue().ToFloat(); }), 12.5f);
}

// The client is added without Fill, so it has no room to send to. The write must still be
// accepted: Value gives 3 while the room value stays null.
TEST_F(PropertyChannels, OutsideARoomAWriteOnlyStoresTheValue) {
  rig.AddClient();
  In(0, [] {
    std::shared_ptr<RoomPropertiesBase> channel = RoomPropertiesBase::Create("MMT");
    channel->SetRoomProp(3);
    EXPECT_EQ(channel->Value().ToInt(), 3);
    EXPECT_TRUE(channel->GetRoomPropValue().IsNull());
  });
}

TEST_F(PropertyChannels, APlayerChannelHearsOnlyItsPlayerAndItsKey) {
  Fill(3);
  struct Listener {
    std::shared_ptr<PlayerPropertiesBase> channel;
    int changes = 0;
  };
  // On client 2: channels for player 1 and player 2 under "ping", one for player 1 under "LL", one without a name.
  std::vector<std::unique_ptr<Listener>> listeners;
  In(2, [&] {
    const auto make = [&](int actor, const char* key) {
      auto l = std::make_unique<Listener>();
      PlayerRef player = RealtimeClient::CurrentRoom()->GetPlayer(actor);
      l->channel = key ? PlayerPropertiesBase::Create(player, key) : PlayerPropertiesBase::Create();
      // The callback keeps a raw pointer to the Listener. Each one is held by its own unique_ptr,
      // so its address stays the same when the vector grows.
      Listener* raw = l.get();
      l->channel->OnPlayerPropValueChanged.Subscribe([raw] { ++raw->changes; });
      listeners.push_back(std::move(l));
    };
    make(1, "ping");
    make(2, "ping");
    make(1, "LL");
    make(1, nullptr);
  });

  // Client ids start at 0 and actor numbers at 1, so client 1 is player 2. Its ping concerns
  // listeners[1] alone.
  In(1, [] { RealtimeClient::LocalPlayer()->SetCustomProperties({{"ping", 80}}); });
  Settle();
  EXPECT_EQ(listeners[0]->changes, 0) << "player 2's ping is not player 1's";
  EXPECT_EQ(listeners[1]->changes, 1);
  EXPECT_EQ(listeners[1]->channel->Value().ToInt(), 80);
  EXPECT_EQ(listeners[2]->changes, 0);
  EXPECT_EQ(listeners[3]->changes, 0) << "a channel without a name matches no key";

  // Any client may write any player's property; the channel re-reads what the player holds.
  In(0, [] { RealtimeClient::CurrentRoom()->GetPlayer(1)->SetCustomProperties({{"LL", 4}}); });
  Settle();
  EXPECT_EQ(listeners[2]->changes, 1);
  EXPECT_EQ(listeners[0]->changes, 0);
  // The channels were made on client 2, so they are read there as well. Player 1 now holds LL=4
  // but has never set a ping, hence the null.
  In(2, [&] {
    EXPECT_EQ(listeners[2]->channel->GetCustomProperties().ToInt(), 4);
    EXPECT_TRUE(listeners[0]->channel->GetCustomProperties().IsNull());
  });
}

}  // namespace
}  // namespace modes_test
