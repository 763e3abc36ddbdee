// The map choice over the room property "MI": the master's arrows, every client following, a late joiner, and the
// arrows' visibility.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "menus/MapSelectionManager.h"
#include "modes/CurrentMap.h"
#include "modes/TeamsRoomHandler.h"
#include "services/realtime/RealtimeClient.h"
#include "tests/menus/MenuRig.h"
#include "tests/modes/ChannelsRig.h"

namespace menus_test {
namespace {

using services::realtime::RealtimeClient;

// Each client's map selection: the manager with `maps` maps and the view with its two arrows.
struct Selection {
  Ref<MapSelectionManager> manager;
  Ref<MapSelectionController> view;
};

// Each simulated client gets its own manager and view, built and used inside In so that the calls
// run in that client's context. A client's id is also its index in clients, so Build must run once
// per client and in the order of the ids.
class MapSelection : public modes_test::ChannelsRig {
 protected:
  std::vector<Selection> clients;

  void Build(int id, int maps) {
    In(id, [&] {
      std::vector<Ref<MapDataContainer>> list;
      for (int i = 0; i < maps; ++i) {
        const std::string name = "Maps/Test" + std::to_string(i);
        engine::Resources::Register<MapDataContainer>(name, [i](MapDataContainer& m) {
          m.mapName = "Map " + std::to_string(i);
          // The index equals the map's position in the list, so the value published under "MI" and
          // the name shown can be compared directly.
          m.mapIndex = i;
        });
        list.push_back(engine::Resources::Load<MapDataContainer>(name));
      }
      Selection s;
      s.manager = GameObject::Create("Maps")->AddComponent<MapSelectionManager>();
      s.manager->mapDataContainers = list;
      Ref<engine::Canvas> canvas = engine::Canvas::Create();
      GameObject& view = FillArea("MapView", canvas->gameObject());
      s.view = view.AddComponent<MapSelectionController>();
      s.view->text = view.AddComponent<engine::Text>();
      for (bool right : {false, true}) {
        Ref<GameObject> arrow = GameObject::Create(right ? "Right" : "Left");
        arrow->transform().SetParent(view.transform(), false);
        Ref<engine::RectTransform> rt = arrow->AddComponent<engine::RectTransform>();
        rt->SetSizeDelta({100.0f, 100.0f});
        // The arrows are 100 wide with their centres 600 apart, so a tap on one cannot land on the
        // other.
        rt->SetAnchoredPosition({right ? 300.0f : -300.0f, 0.0f});
        arrow->AddComponent<engine::Image>();
        arrow->AddComponent<engine::Button>();
        // This flag alone tells the two arrows' directions apart; the rest of their set-up differs
        // only in name and position.
        arrow->AddComponent<MapSelectionButton>()->RightButton = right;
        (right ? s.view->rightButton : s.view->leftButton) = arrow;
      }
      clients.push_back(s);
    });
  }
  std::string Shown(int id) {
    return In(id, [&] { return clients[static_cast<std::size_t>(id)].view->text->text; });
  }
  bool ArrowsShown(int id) {
    return In(id, [&] {
      const Selection& s = clients[static_cast<std::size_t>(id)];
      return s.view->leftButton->activeSelf() && s.view->rightButton->activeSelf();
    });
  }
  void Press(int id, bool right) {
    In(id, [&] {
      const Selection& s = clients[static_cast<std::size_t>(id)];
      Tap(*(right ? s.view->rightButton : s.view->leftButton));
    });
  }
  int Published(int id) {
    // Reads the room's property and not the view, so what was published and what is shown are
    // checked separately.
    return In(id, [] { return RealtimeClient::CurrentRoom()->CustomProperties().at("MI").ToInt(); });
  }
};

TEST_F(MapSelection, TheMastersArrowsStepTheMapAndEveryClientFollows) {
  Fill(2, [&](int id) { Build(id, 3); });
  EXPECT_EQ(Shown(0), "Map 0");
  EXPECT_TRUE(ArrowsShown(0));
  EXPECT_FALSE(ArrowsShown(1)) << "only the master may change the map";

  Press(0, false);  // from the first map the left arrow goes to the last
  Settle();
  EXPECT_EQ(Published(0), 2);
  EXPECT_EQ(Shown(0), "Map 2");
  EXPECT_EQ(Shown(1), "Map 2");
  // From index 2 the first press wraps round to 0 and the second reaches 1, with no Settle between
  // them.
  Press(0, true);
  Press(0, true);
  Settle();
  EXPECT_EQ(Shown(1), "Map 1");
  EXPECT_EQ(In(1, [] { return CurrentMap::Get()->mapName; }), "Map 1") << "the match reads the choice";

  // An update without the key changes nothing; a wild value from the network still names a map.
  In(1, [&] {
    // Calling the handler directly gives this one client an update that was never published to the
    // room.
    clients[1].manager->HandleRoomPropChanged({{"MMT", services::realtime::Value(5)}});
    EXPECT_EQ(clients[1].view->text->text, "Map 1");
    // With three maps -4 wraps to 2, since -4 = -2 * 3 + 2. The plain C++ remainder would be -1,
    // which is no index.
    clients[1].manager->HandleRoomPropChanged({{"MI", services::realtime::Value(-4)}});
    EXPECT_EQ(clients[1].view->text->text, "Map 2");
  });
}

TEST_F(MapSelection, ALateJoinerShowsTheChoiceAlreadyMade) {
  Fill(2, [&](int id) {
    // Client 1 is in the room but has no selection yet, so the property set below reaches it
    // before any of its widgets exist.
    if (id == 0) Build(id, 3);
  });
  // 5 is beyond the three maps and wraps to 5 - 3 = 2, the map expected at the end.
  In(0, [] { RealtimeClient::CurrentRoom()->SetCustomProperties({{"MI", services::realtime::Value(5)}}); });
  Settle();
  Build(1, 3);
  rig.Tick();
  EXPECT_EQ(Shown(1), "Map 0") << "before its join notice the first map";
  // Raised by hand for the local player: this notice makes the new manager take up the property
  // already in the room.
  In(1, [] { TeamsRoomHandler::OnPlayerJoined->Invoke(RealtimeClient::LocalPlayer()); });
  rig.Tick();
  EXPECT_EQ(Shown(1), "Map 2");
}

TEST_F(MapSelection, OneMapOrSelectionSwitchedOffHidesTheArrows) {
  Fill(1, [&](int id) { Build(id, 1); });
  EXPECT_FALSE(ArrowsShown(0));
  // The same map listed twice is enough, as the arrows depend on the number of entries and not on
  // their being different.
  In(0, [&] { clients[0].manager->mapDataContainers.push_back(clients[0].manager->mapDataContainers[0]); });
  // The visibility follows the list and the flag on the next tick, without any event being raised.
  rig.Tick();
  EXPECT_TRUE(ArrowsShown(0));
  In(0, [&] { clients[0].manager->noMapSelection = true; });
  rig.Tick();
  EXPECT_FALSE(ArrowsShown(0));
}

}  // namespace
}  // namespace menus_test
