// The master-only element and the ping overlay's text.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "modes/RoomWidgets.h"
#include "tests/modes/ChannelsRig.h"

namespace modes_test {
namespace {

using services::realtime::RealtimeClient;
using RoomWidgets = ChannelsRig;

TEST_F(RoomWidgets, TheMasterOnlyElementShowsOnTheCreatorAndMovesToTheNewMaster) {
  std::vector<engine::Ref<engine::GameObject>> elements;
  std::vector<engine::Ref<PingHUD>> huds;
  // The callback runs once for each client and appends to both vectors, so an index into them is
  // also the client's id.
  Fill(2, [&](int) {
    engine::Ref<engine::GameObject> element = engine::GameObject::Create("MasterOnly");
    // The switch sits on a different object from the one it controls. Hiding the element therefore
    // leaves the switch itself active, and it can show the element again later.
    engine::Ref<MasterEnebleGUI> gui = engine::GameObject::Create("Switch")->AddComponent<MasterEnebleGUI>();
    gui->controlledObject = element;
    huds.push_back(engine::GameObject::Create("Ping")->AddComponent<PingHUD>());
    elements.push_back(element);
  });
  EXPECT_TRUE(In(0, [&] { return elements[0]->activeSelf(); }));
  EXPECT_FALSE(In(1, [&] { return elements[1]->activeSelf(); }));

  // Client 1's overlay shows its own measured round trip and the region.
  const std::string expected =
      In(1, [] { return std::to_string(RealtimeClient::RoundTripTime()) + " ms- Regon:" + RealtimeClient::Region(); });
  rig.Tick();
  EXPECT_EQ(*huds[1]->ping, expected);

  In(0, [] { RealtimeClient::Disconnect(); });
  ASSERT_TRUE(rig.RunUntil([&] { return In(1, [] { return RealtimeClient::IsMasterClient(); }); }));
  // Mastership has already moved when the wait ends; this tick gives the widgets a frame to react
  // to it.
  rig.Tick();
  EXPECT_TRUE(In(1, [&] { return elements[1]->activeSelf(); }));
  // Without a connection the overlay falls back to "n/a" and its cached value to -1.
  EXPECT_EQ(*huds[0]->ping, "n/a");
  EXPECT_EQ(*huds[0]->_cache, -1);
}

}  // namespace
}  // namespace modes_test
