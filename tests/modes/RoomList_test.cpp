// The room browser's rows: made, refreshed and removed by the lobby's updates, growing in and shrinking out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "modes/RoomListViewBase.h"
#include "tests/support/CurrentContext.h"

namespace modes_test {
namespace {

using services::realtime::RoomInfo;

// The capacity is fixed at 8, so a row for 2 players has to read "2/8".
RoomInfo Room(std::string name, int players, bool open = true, bool removed = false) {
  RoomInfo r;
  r.Name = std::move(name);
  r.PlayerCount = players;
  r.MaxPlayers = 8;
  r.IsOpen = open;
  r.RemovedFromList = removed;
  return r;
}

class RoomList : public ::testing::Test {
 protected:
  // Declared before list, so the context exists when SetUp creates objects in it and is destroyed
  // after the references to them.
  test_support::CurrentContext running;
  engine::Ref<RoomListViewBase> list;
  std::vector<std::string> joins;

  void SetUp() override {
    engine::Ref<engine::GameObject> prototype = engine::GameObject::Create("Row");
    engine::Ref<RoomListCellBase> cell = prototype->AddComponent<RoomListCellBase>();
    cell->LayoutElement = prototype->AddComponent<engine::LayoutElement>();
    const auto text = [&](const char* name) {
      engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
      // Each label hangs below the prototype, so the cell's text fields point into the row's own
      // hierarchy and not at objects elsewhere in the scene.
      go->transform().SetParent(engine::Ref<engine::Transform>(&prototype->transform()));
      return go->AddComponent<engine::Text>();
    };
    cell->RoomNameText = text("Name");
    cell->PlayerCountText = text("Count");
    cell->OpenText = text("Open");
    engine::Ref<engine::GameObject> join = engine::GameObject::Create("Join");
    join->transform().SetParent(engine::Ref<engine::Transform>(&prototype->transform()));
    cell->JoinButtonCanvasGroup = join->AddComponent<engine::CanvasGroup>();
    // Switched off once it is wired, so the prototype doesn't show as a row itself. Rows made from
    // it are expected to be active all the same.
    prototype->SetActive(false);

    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Rooms");
    list = go->AddComponent<RoomListViewBase>();
    list->CellPrototype = cell;
    list->cellsRoot = engine::Ref<engine::Transform>(&go->transform());
    RoomListViewBase::OnJoinARoom->Subscribe([this](std::string name) { joins.push_back(name); });
  }

  // Gives an empty reference for an unknown name, so a test can check for a missing row without
  // touching the map. The lookup covers only rows still in roomCellList; a row that is shrinking
  // out is no longer found here.
  engine::Ref<RoomListCellBase> Row(const std::string& name) {
    auto it = list->roomCellList->find(name);
    return it == list->roomCellList->end() ? engine::Ref<RoomListCellBase>() : it->second;
  }
};

// A full row is 30 high and changes by 2 each frame, so growing or shrinking takes 15 frames.
// After 14 steps a growing row stands at 28 and a shrinking one at 2, and the next step completes
// either. Only rows from the first update skip the growth.
TEST_F(RoomList, FirstUpdateRowsStandAtOnceLaterOnesGrowInAndRemovedOnesShrinkOut) {
  list->OnRoomListUpdate({Room("a", 2), Room("gone", 1, true, true)});
  ASSERT_TRUE(Row("a"));
  EXPECT_FALSE(Row("gone")) << "a removed room without a row makes none";
  EXPECT_EQ(Row("a")->LayoutElement->minHeight, 30.0f);
  EXPECT_EQ(Row("a")->PlayerCountText->text, "2/8");
  EXPECT_TRUE(Row("a")->gameObject().activeSelf());

  list->OnRoomListUpdate({Room("b", 1)});
  engine::Ref<RoomListCellBase> b = Row("b");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->LayoutElement->minHeight, 0.0f);
  running.Step(14);
  EXPECT_EQ(b->LayoutElement->minHeight, 28.0f);
  running.Step();
  EXPECT_EQ(b->LayoutElement->minHeight, 30.0f) << "15 frames";

  // Taken before the removal, because the map drops the name at once while the row object lives on
  // until it has shrunk.
  engine::Ref<RoomListCellBase> a = Row("a");
  list->OnRoomListUpdate({Room("a", 2, true, true)});
  EXPECT_FALSE(Row("a"));
  EXPECT_EQ(list->roomCellList->size(), 1u);
  running.Step(14);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->LayoutElement->minHeight, 2.0f);
  running.Step();
  // The reference itself was not cleared; it tests false because the object it points to has been
  // destroyed.
  EXPECT_FALSE(a) << "at 0 the row is gone";
  EXPECT_TRUE(b);
}

TEST_F(RoomList, AClosedRoomKeepsItsRowInRedWithoutAJoinButtonAndAJoinNamesTheRoom) {
  list->OnRoomListUpdate({Room("a", 3)});
  engine::Ref<RoomListCellBase> row = Row("a");
  EXPECT_EQ(row->OpenText->text, "Open");
  EXPECT_EQ(row->OpenText->color, engine::Color::green());
  // Calls the click handler directly. The row must pass on the name of the room it stands for,
  // which the fixture collects in joins.
  row->OnJoinRoomButtonClick();
  EXPECT_EQ(joins, std::vector<std::string>{"a"});

  // The same name again, now full and closed. The existing row must be refreshed in place, since a
  // second row would break the comparison below.
  list->OnRoomListUpdate({Room("a", 8, false)});
  EXPECT_TRUE(Row("a") == row);
  EXPECT_EQ(row->OpenText->text, "Closed");
  EXPECT_EQ(row->OpenText->color, engine::Color::red());
  // The button is hidden by alpha, but alpha alone would leave it clickable, so the group must
  // also refuse interaction and let pointer hits through.
  EXPECT_EQ(row->JoinButtonCanvasGroup->alpha, 0.0f);
  EXPECT_FALSE(row->JoinButtonCanvasGroup->interactable);
  EXPECT_FALSE(row->JoinButtonCanvasGroup->blocksRaycasts);
  EXPECT_EQ(row->PlayerCountText->text, "8/8");

  // Enabling the list again starts over: the next update's rows stand at once.
  list->SetEnabled(false);
  list->SetEnabled(true);
  // After this frame the map is empty although no update removed room "a", so the restart itself
  // drops the old rows.
  running.Step();
  EXPECT_TRUE(list->roomCellList->empty());
  list->OnRoomListUpdate({Room("c", 1)});
  // Without the restart, a new room in a later update would begin at 0, as "b" does in the test
  // above.
  EXPECT_EQ(Row("c")->LayoutElement->minHeight, 30.0f);
}

}  // namespace
}  // namespace modes_test
