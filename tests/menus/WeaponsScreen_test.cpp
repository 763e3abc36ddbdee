// The weapons screen against the in-process backend: cards from the caches, taps that fill and swap the two
// slots, drags into a drop area as copies, and the loadout repair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/menus/InventoryScreens.h"
#include "engine/ui/CanvasGroup.h"
#include "menus/dragdrop/DropAreas.h"
#include "menus/inventory/UIWeaponsInventoryManager.h"
#include "tests/menus/ScreensRig.h"

namespace menus_test {
namespace {

// Most tests here sign in to a seeded backend, build the real weapons screen and drive it with
// taps and drags, then check the cards against the two weapon slots in the save. A drag makes a
// copy of the card, which a drop area with the same key can hold, and the card's shown quantity is
// its uses less the copies out. Inventory reads rebuild the cards and repair the slots. The repair
// rules are also tested alone, on plain weapon lists without a screen.
constexpr const char* kRifle = "tarnvale.weapon.assault_rifle";
constexpr const char* kShotgun = "tarnvale.weapon.shotgun";

class WeaponsScreen : public ::testing::Test {
 protected:
  ScreensRig rig;
  engine::Ref<UIWeaponsInventoryManager> screen;

  void Open() {
    screen = content::menus::BuildWeaponsScreen(rig.canvas->transform());
    screen->gameObject().SetActive(true);
    rig.Frame();
  }

  // Finds the card in the current tab, or an empty Ref when the id has none. The last check of the
  // used-up weapon test relies on that.
  engine::Ref<UI_WeaponEntryAttributes> Card(const std::string& id) const {
    for (const auto& c : *screen->Components) {
      if (c && c->Data().itemID == id) return c;
    }
    return {};
  }

  static std::string Caption(const engine::Ref<UI_WeaponEntryAttributes>& card) { return card->SelectedText->text; }
};

// The slots go from empty to rifle / none, then shotgun / rifle, then rifle / shotgun, and the
// last tap changes nothing. A new weapon always enters at the first slot, and the one it displaces
// moves to the second.
TEST_F(WeaponsScreen, TapsFillTheFirstSlotPushTheOldFirstDownAndSwapTheSlots) {
  rig.SignInWithEconomy();
  Open();
  ASSERT_EQ(screen->Components->size(), 2u);
  // Equal uses: common before rare.
  EXPECT_EQ((*screen->Components)[0]->Data().itemID, kRifle);
  // The sorted cards are dealt out over the two parents, so the first and second land in different
  // ones.
  EXPECT_EQ(&(*screen->Components)[0]->transform().parent()->transform(), screen->m_EntriesParent1.TryGet());
  EXPECT_EQ(&(*screen->Components)[1]->transform().parent()->transform(), screen->m_EntriesParent2.TryGet());
  auto rifle = Card(kRifle);
  auto shotgun = Card(kShotgun);
  EXPECT_EQ(rifle->CurrentStateKey(), "Available");
  EXPECT_EQ(rifle->QuantityText->text, "x10");
  EXPECT_EQ(rifle->LevelText->text, "LVL 1");

  std::vector<std::string> selected;
  UI_WeaponEntryAttributes::OnWeaponSelected->Subscribe([&](std::string id) { selected.push_back(id); });
  rig.Tap(*rifle);
  EXPECT_EQ(ScreensRig::Save().Item1ID().itemID, kRifle);
  EXPECT_TRUE(ScreensRig::Save().Item2ID().IsEmpty()) << "an empty loadout leaves the second slot empty";
  EXPECT_EQ(rifle->CurrentStateKey(), "Selected");
  EXPECT_EQ(Caption(rifle), "Selected 1");

  rig.Tap(*shotgun);
  EXPECT_EQ(ScreensRig::Save().Item1ID().itemID, kShotgun);
  EXPECT_EQ(ScreensRig::Save().Item2ID().itemID, kRifle);
  EXPECT_EQ(Caption(shotgun), "Selected 1");
  EXPECT_EQ(Caption(rifle), "Selected 2");
  // Each weapon is announced once, when it enters the loadout.
  EXPECT_EQ(selected, (std::vector<std::string>{kRifle, kShotgun}));

  rig.Tap(*rifle);  // the second weapon: the slots swap
  EXPECT_EQ(ScreensRig::Save().Item1ID().itemID, kRifle);
  EXPECT_EQ(ScreensRig::Save().Item2ID().itemID, kShotgun);
  EXPECT_EQ(Caption(rifle), "Selected 1");
  EXPECT_EQ(Caption(shotgun), "Selected 2");
  rig.Tap(*rifle);  // the first weapon: nothing
  EXPECT_EQ(ScreensRig::Save().Item1ID().itemID, kRifle);
  EXPECT_EQ(selected.size(), 2u) << "a swap raises no selection";
}

TEST_F(WeaponsScreen, AWeaponBelowItsRankIsLockedAndNeverDrags) {
  // The rifle stays in the grant as the owned counterpart. The erase needs the shotgun to be in
  // the grant, since it takes the iterator that find returns.
  rig.EditSeed([](services::backend::Json& seed) {
    auto& grant = seed["StarterGrant"]["Items"];
    grant.erase(std::find(grant.begin(), grant.end(), kShotgun));
    for (auto& item : seed["Catalogs"][0]["Items"]) {
      if (item["ItemId"] == kShotgun) item["CustomData"]["unlock_level"] = 7;
    }
  });
  rig.SignInWithEconomy();
  Open();
  // The shotgun is no longer owned, so only the catalogue tab has a card for it.
  screen->UI_SetTab(1);
  auto shotgun = Card(kShotgun);
  ASSERT_TRUE(shotgun);
  EXPECT_EQ(shotgun->CurrentStateKey(), "Locked");
  EXPECT_EQ(shotgun->LockedText->text, "Unlock at level 7");
  // Black at full alpha turns the picture into a silhouette.
  EXPECT_EQ(shotgun->WeaponImage->color, engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
  rig.Tap(*shotgun);
  EXPECT_TRUE(ScreensRig::Save().Item1ID().IsEmpty());
  // Taken before the drag, so that a copy left lying on the canvas would show up as one child
  // more.
  const int before = static_cast<int>(rig.canvas->transform().childCount());
  rig.Drag(ScreensRig::CentreOf(*shotgun), engine::Vector2{300.0f, 0.0f});
  EXPECT_TRUE(shotgun->GetComponent<DraggableUI>()->CopiedInstances->empty());
  EXPECT_EQ(static_cast<int>(rig.canvas->transform().childCount()), before);
  EXPECT_EQ(Card(kRifle)->CurrentStateKey(), "Available") << "owned, whatever the rank";
}

// A drop area of the screen's key takes a copy of the card; the card counts the copy out and back in.
TEST_F(WeaponsScreen, ACardDragsACopyIntoAFreeAreaAndACopyReleasedOverNothingGoesBack) {
  rig.SignInWithEconomy();
  // A drop needs the whole chain: the manager lists the controller, the controller lists the area,
  // and controller, area and card share the key "merge".
  auto manager = engine::GameObject::Create("DragDrop")->AddComponent<UIDragDropManager>();
  auto controller = manager->gameObject().AddComponent<UIDragDropController>();
  controller->Key = "merge";
  manager->Controllers.push_back(controller);
  engine::Ref<engine::GameObject> slot = engine::GameObject::Create("MergeSlot");
  slot->transform().SetParent(rig.canvas->transform(), false);
  slot->AddComponent<engine::RectTransform>()->SetSizeDelta(engine::Vector2{240.0f, 300.0f});
  slot->GetComponent<engine::RectTransform>()->SetAnchoredPosition(engine::Vector2{600.0f, 300.0f});
  auto area = slot->AddComponent<UIDroppableAreaController>();
  area->Key = "merge";
  controller->DroppableAreas.push_back(area);
  std::vector<UIDroppableAreaController::State> heard;
  area->OnStateChanged.Subscribe(
      [&](auto, auto, UIDroppableAreaController::State, UIDroppableAreaController::State s) { heard.push_back(s); });

  screen = content::menus::BuildWeaponsScreen(rig.canvas->transform());
  // Set before the screen wakes, so the cards it builds already carry the key.
  screen->DraggableControllerKey = "merge";
  screen->gameObject().SetActive(true);
  slot->transform().SetAsLastSibling();  // the merge panel lies over the list
  rig.Frame();
  auto rifle = Card(kRifle);
  const engine::Vector2 from = ScreensRig::CentreOf(*rifle);
  const engine::Vector2 to = ScreensRig::CentreOf(*area);
  // Drag takes a start and an offset, not an end point, so the card's centre is subtracted from
  // the area's.
  rig.Drag(from, engine::Vector2{to.x - from.x, to.y - from.y}, 12);

  auto drag = rifle->GetComponent<DraggableUI>();
  // One drop gives one copy, now a child of the area and held in its slot. Of the ten uses, the
  // card shows nine and the copy one.
  ASSERT_EQ(drag->CopiedInstances->size(), 1u);
  engine::Ref<DraggableUI> copy = drag->CopiedInstances->front();
  EXPECT_EQ(area->CurrentState(), UIDroppableAreaController::State::Reserved);
  EXPECT_EQ(area->Slot(), copy);
  EXPECT_EQ(&copy->transform().parent()->transform(), &area->transform());
  EXPECT_EQ(heard.back(), UIDroppableAreaController::State::Reserved);
  EXPECT_EQ(rifle->QuantityText->text, "x9");
  EXPECT_EQ(copy->GetComponent<UI_WeaponEntryAttributes>()->QuantityText->text, "x1");
  EXPECT_EQ(rifle->transform().parent().TryGet(), screen->m_EntriesParent1.TryGet()) << "the card stays in its row";

  // The copy itself moves out (no new copy) and, released over nothing, is deleted.
  rig.Drag(ScreensRig::CentreOf(*copy), engine::Vector2{-900.0f, -300.0f}, 12);
  // After this frame the deleted copy is really gone, and the Ref held to it tests false.
  rig.Frame();
  EXPECT_TRUE(drag->CopiedInstances->empty());
  EXPECT_FALSE(copy);
  EXPECT_EQ(rifle->QuantityText->text, "x10");
  // The area gave up its slot when the copy was pulled out, so it can take another.
  EXPECT_EQ(area->CurrentState(), UIDroppableAreaController::State::Empty);
}

TEST_F(WeaponsScreen, AnUpAndDownSwipeScrollsTheListAndNeverStartsADrag) {
  rig.SignInWithEconomy();
  Open();
  auto rifle = Card(kRifle);
  auto drag = rifle->GetComponent<DraggableUI>();
  auto content = screen->GetComponent<engine::ScrollRect>()->content;
  engine::EventSystem& events = engine::EventSystem::current();
  // Measured before the first swipe; the card moves with the list, so its centre is taken again
  // for the second.
  const engine::Vector2 at = ScreensRig::CentreOf(*rifle);

  // Up: the list follows the finger, and the card with it, so no drag starts.
  const float top = content->anchoredPosition().y;
  rig.Drag(at, engine::Vector2{30.0f, 200.0f});
  // Less than the full 200 is enough, as part of the movement may go by before the scroll starts.
  EXPECT_GT(content->anchoredPosition().y, top + 100.0f);
  EXPECT_TRUE(drag->CopiedInstances->empty());

  // Down past the top: the list cannot follow, the gesture turns into a scroll for good, and a sideways pull
  // later in it drags nothing.
  content->SetAnchoredPosition(engine::Vector2{content->anchoredPosition().x, top});
  rig.Frame();
  // The pointer is driven by hand from here, because the flags have to be read in the middle of
  // the gesture and Drag would run it to the end.
  const engine::Vector2 from = ScreensRig::CentreOf(*rifle);
  bool blocked = false;
  events.InjectPointerDown(from);
  // Twelve moves down to 120, with a quarter as much sideways: the last one is 30 across and 120
  // down, clearly a vertical gesture. The flag is gathered over all the moves, so it does not
  // matter at which of them it turns on.
  for (float y = 10.0f; y <= 120.0f; y += 10.0f) {
    events.InjectPointerMove(engine::Vector2{from.x + y / 4.0f, from.y - y});
    blocked = blocked || *drag->BlockDragging;
  }
  // The pull is now 400 across, far more than it is down. It would start a drag if the direction
  // were judged afresh on each move.
  events.InjectPointerMove(engine::Vector2{from.x + 400.0f, from.y - 120.0f});
  EXPECT_TRUE(blocked);
  EXPECT_FALSE(*drag->IsDragging);
  events.InjectPointerUp(engine::Vector2{from.x + 400.0f, from.y - 120.0f});
  rig.Frame();
  EXPECT_TRUE(drag->CopiedInstances->empty());
  // A block that outlived its gesture would keep the card from ever being dragged again.
  EXPECT_FALSE(*drag->BlockDragging) << "cleared at the end of the gesture";
  EXPECT_TRUE(ScreensRig::Save().Item1ID().IsEmpty()) << "a drag is never a tap";
}

// A rifle with two uses: two copies out hide its card, one back shows it again; used up, it leaves the loadout.
TEST_F(WeaponsScreen, CopiesCountTheUsesOutAndAUsedUpWeaponLeavesItsSlot) {
  // The granted rifle takes its uses from the catalogue, so the change must come before sign-in.
  rig.EditSeed([](services::backend::Json& seed) {
    for (auto& item : seed["Catalogs"][0]["Items"]) {
      if (item["ItemId"] == kRifle) item["Consumable"]["UsageCount"] = 2;
    }
  });
  rig.SignInWithEconomy();
  Open();
  auto rifle = Card(kRifle);
  auto drag = rifle->GetComponent<DraggableUI>();
  auto group = rifle->GetComponent<engine::CanvasGroup>();
  EXPECT_EQ(rifle->QuantityText->text, "x2");
  EXPECT_TRUE(rifle->multiStackVisual->activeSelf());
  // Two copies into two drop areas, then one out again.
  auto manager = engine::GameObject::Create("DragDrop")->AddComponent<UIDragDropManager>();
  auto controller = manager->gameObject().AddComponent<UIDragDropController>();
  controller->Key = "merge";
  manager->Controllers.push_back(controller);
  // Two areas are needed because each holds a single copy.
  for (float x : {600.0f, -700.0f}) {
    auto slot = engine::GameObject::Create("MergeSlot");
    slot->transform().SetParent(rig.canvas->transform(), false);
    slot->AddComponent<engine::RectTransform>()->SetSizeDelta(engine::Vector2{240.0f, 300.0f});
    slot->GetComponent<engine::RectTransform>()->SetAnchoredPosition(engine::Vector2{x, 300.0f});
    auto area = slot->AddComponent<UIDroppableAreaController>();
    area->Key = "merge";
    controller->DroppableAreas.push_back(area);
  }
  // The screen is already open here, so the key is set on the card itself.
  drag->ControllerKey("merge");
  for (const auto& area : controller->DroppableAreas) {
    // The centre is read again for each drag, so the second starts from where the card is then.
    const engine::Vector2 from = ScreensRig::CentreOf(*rifle);
    const engine::Vector2 to = ScreensRig::CentreOf(*area);
    rig.Drag(from, engine::Vector2{to.x - from.x, to.y - from.y}, 12);
  }
  ASSERT_EQ(drag->CopiedInstances->size(), 2u);
  EXPECT_EQ(rifle->QuantityText->text, "x0");
  // The card is hidden through its canvas group and stays in the list, so it can come back when a
  // copy returns. Raycasts go off with it, or the invisible card would still take taps and drags.
  EXPECT_EQ(group->alpha, 0.0f) << "none left: the card hides";
  EXPECT_FALSE(group->blocksRaycasts);
  auto second = drag->CopiedInstances->back();
  // This copy sits in the left area, at -700, so 900 to the right and 300 down takes it clear of
  // both areas.
  rig.Drag(ScreensRig::CentreOf(*second), engine::Vector2{900.0f, -300.0f}, 12);
  rig.Frame();
  EXPECT_EQ(drag->CopiedInstances->size(), 1u);
  EXPECT_EQ(rifle->QuantityText->text, "x1");
  EXPECT_EQ(group->alpha, 1.0f);
  EXPECT_TRUE(group->blocksRaycasts);
  // The stack picture needs more than one use left on the card: on at x2, off at x1.
  EXPECT_FALSE(rifle->multiStackVisual->activeSelf());

  rig.Tap(*rifle);
  ASSERT_EQ(ScreensRig::Save().Item1ID().itemID, kRifle);
  // Uses are spent on the player's own instance, not on the catalogue id.
  const std::string instance = rig.InstanceOf(kRifle);
  // Spends both uses at once. The inventory is then read again, and that read is what triggers the
  // repair.
  rig.data->ConsumeItem(instance, 2, [](bool, const auto&) {});
  rig.Run(0.3f);
  rig.data->GetInventoryData();
  rig.Run(0.3f);
  // A used-up rifle leaves the inventory: the repair moves the shotgun into the first slot and the row loses the
  // rifle's card.
  EXPECT_EQ(ScreensRig::Save().Item1ID().itemID, kShotgun);
  EXPECT_TRUE(ScreensRig::Save().Item2ID().IsEmpty());
  EXPECT_FALSE(Card(kRifle));
}

// Each case: the inventory (id, uses, class, level), the saved slots before, and after.
struct RepairCase {
  const char* name;
  std::vector<std::tuple<std::string, int, std::string, int>> weapons;
  std::string item1, item2, want1, want2;
};

class LoadoutRepair : public ::testing::TestWithParam<RepairCase> {};

TEST_P(LoadoutRepair, KeepsEachSlotOnAWeaponWithUsesAndNeverTheSameInBoth) {
  // Gives each case a running game context, which has to exist before the save is touched and must
  // last until the checks are done.
  test_support::CurrentContext running(test_support::WithGameContent());
  const RepairCase& c = GetParam();
  std::vector<WeaponDataObject> weapons;
  for (const auto& [id, uses, cls, level] : c.weapons) {
    WeaponDataObject w;
    w.itemID = id;
    w.remainingUses = uses;
    w.class_ = cls;
    w.level = level;
    weapons.push_back(w);
  }
  SaveData& save = SaveDataManager::SaveData();
  save.SetItem1ID(InventoryItemID(c.item1));
  save.SetItem2ID(InventoryItemID(c.item2));
  // The repair gets the weapons as an argument but reads and writes the slots in the save
  // directly, so the save is filled first and checked afterwards.
  UIWeaponsInventoryManager::RepairLoadout(weapons);
  EXPECT_EQ(save.Item1ID().itemID, c.want1);
  EXPECT_EQ(save.Item2ID().itemID, c.want2);
}

// A saved weapon stays if it is in the list and has uses. Otherwise the slot takes the best one
// the other slot does not hold, by lower class and then lower level. In the last case "gone" is
// not in the list and "a" is taken, so "c" at rare 2 beats "b" at rare 3. With only "b" left and
// in the other slot, the first slot becomes empty. In the fallback case "b" goes first, because
// common comes before rare although its level is higher.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadoutRepair,
    ::testing::Values(
        RepairCase{"NoWeaponsEmptiesBoth", {}, "a", "b", "", ""},
        RepairCase{"GoodSlotsStay", {{"a", 3, "rare", 1}, {"b", 2, "common", 1}}, "a", "b", "a", "b"},
        // A used-up weapon never comes back while another has uses, even a rarer one.
        RepairCase{"UsedUpFirstTakesAWeaponWithUses",
                   {{"a", 0, "common", 1}, {"b", 4, "rare", 1}, {"c", 5, "legendary", 1}},
                   "a",
                   "c",
                   "b",
                   "c"},
        RepairCase{"OnlyTheOtherSlotHasUses", {{"a", 0, "common", 1}, {"b", 4, "rare", 1}}, "a", "b", "", "b"},
        // None has uses: the others are taken after all, still never the same id twice.
        RepairCase{"AllUsedUpFallsBack", {{"a", 0, "rare", 1}, {"b", 0, "common", 2}}, "", "", "b", "a"},
        RepairCase{"MissingSecondPrefersTheLowerClassThenLevel",
                   {{"a", 5, "legendary", 1}, {"b", 5, "rare", 3}, {"c", 5, "rare", 2}},
                   "a",
                   "gone",
                   "a",
                   "c"}),
    [](const auto& info) { return std::string(info.param.name); });

// A repair run on an empty list clears both slots, as the first repair case shows. A failed read
// also announces an empty inventory, so the screen has to look at the success flag before it
// repairs, or one lost connection would wipe the loadout.
TEST_F(WeaponsScreen, TheLoadoutSurvivesFailedInventoryReads) {
  ScreensRig::Save().SetItem1ID(InventoryItemID(kShotgun));
  ScreensRig::Save().SetItem2ID(InventoryItemID(kRifle));
  Open();  // open before sign-in: the first read fails and announces an empty inventory
  rig.FailNext("GetUserInventory");
  rig.SignInWithEconomy();
  ASSERT_EQ(rig.Heard().back(), "inventory false");
  EXPECT_EQ(ScreensRig::Save().Item1ID().itemID, kShotgun);
  EXPECT_EQ(ScreensRig::Save().Item2ID().itemID, kRifle);
  // Nothing has been read successfully yet, so there is no earlier cache to show.
  EXPECT_TRUE(screen->Components->empty());

  rig.data->GetInventoryData();
  rig.Run(0.3f);
  ASSERT_EQ(screen->Components->size(), 2u);
  // The second failure comes after a good read, so this time there are cards to keep as well as
  // slots.
  rig.FailNext("GetUserInventory");
  rig.data->GetInventoryData();
  rig.Run(0.3f);
  EXPECT_EQ(rig.Heard().back(), "inventory false");
  EXPECT_EQ(ScreensRig::Save().Item1ID().itemID, kShotgun);
  EXPECT_EQ(ScreensRig::Save().Item2ID().itemID, kRifle);
  EXPECT_EQ(screen->Components->size(), 2u) << "the held cache is shown again";
}

}  // namespace
}  // namespace menus_test
