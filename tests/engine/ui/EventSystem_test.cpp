/*
 * Drives the UI event system with pointer, touch and mouse input and checks which objects receive
 * which events, in what order, and how a scroll view responds. Pointer events are injected
 * directly or through the fixture's Gesture helper, while one test works through the input devices
 * and lets frames carry the input on. A raycast finds the topmost object, and the event then
 * climbs from there to the nearest object that handles it. Recorders and the Press component write
 * to a shared log, which is compared as an ordered list, so both missing and extra events fail.
 */
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/core/Instantiate.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace {

using engine::RectTransform;
using engine::Vector2;
using Strings = std::vector<std::string>;
using UITest = uitest::UITest;

// Handles press and release only.
class Press : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
  ENGINE_TYPE(Press, "Test.Press", engine::Behaviour)

 public:
  // Must be set before the first press, because both handlers use it unchecked.
  Strings* log = nullptr;
  void OnPointerDown(engine::PointerEventData&) override { log->push_back("down"); }
  void OnPointerUp(engine::PointerEventData&) override { log->push_back("up"); }
};

// A 400 x 400 scroll view at the screen centre (y 340..740); its content hangs from the view's top edge, 1000 high;
// a card near the top of the content (x 860..1060, y 640..720) holds a full-size label.
class ScrollViewTest : public uitest::UITest {
 protected:
  // Members are initialised in declaration order and each helper uses the ones before it: the
  // content needs the view and scroll, the card needs the content, and the label needs the card.
  // Reordering them would read references not yet bound.
  RectTransform& view = Element("View", nullptr, {0, 0}, {400, 400});
  engine::ScrollRect& scroll = *view.gameObject().AddComponent<engine::ScrollRect>();
  RectTransform& content = MakeContent();
  RectTransform& card = MakeCard();
  RectTransform& label = MakeLabel();

  RectTransform& MakeContent() {
    RectTransform& c = Element("Content", &view, {0, 0}, {400, 1000}, false);
    // With anchors and pivot at the top centre, anchored y is 0 at the top and grows as the
    // content moves up. The content is 1000 high in a view of 400, so it can travel 600.
    c.SetAnchorMin({0.5f, 1.0f});
    c.SetAnchorMax({0.5f, 1.0f});
    c.SetPivot({0.5f, 1.0f});
    // The position is measured from the anchors and pivot, so it is set after they are final.
    c.SetAnchoredPosition({0, 0});
    scroll.content = c;
    scroll.horizontal = false;
    return c;
  }
  RectTransform& MakeCard() {
    RectTransform& c = Element("Card", &content, {0, -60}, {200, 80});
    c.SetAnchorMin({0.5f, 1.0f});
    c.SetAnchorMax({0.5f, 1.0f});
    // The card's centre is 60 below the content's top edge at 740, and its height of 80 then gives
    // y 640 to 720.
    c.SetAnchoredPosition({0, -60});
    return c;
  }
  RectTransform& MakeLabel() {
    // A size of zero with anchors at opposite corners stretches the label over the whole card.
    RectTransform& l = Element("Label", &card, {0, 0}, {0, 0}, false);
    l.SetAnchorMin({0, 0});
    l.SetAnchorMax({1, 1});
    l.gameObject().AddComponent<engine::Text>()->text = "Card";
    return l;
  }
};

TEST_F(ScrollViewTest, EventsGoToTheNearestHandlerAndToEveryHandlerOnIt) {
  Record(card, "card");
  Record(card, "card2");
  uitest::Recorder& disabled = Record(card, "off");
  // A disabled handler on the same object must stay silent, so "off" appears in no expected list.
  disabled.SetEnabled(false);

  // The label is hit first but handles nothing, so the events below go up to the card.
  ASSERT_EQ(events.RaycastAll({960, 680}).front().gameObject, engine::Ref<engine::GameObject>(&label.gameObject()));
  Gesture({{960, 680}});
  EXPECT_EQ(log, (Strings{"card.enter", "card2.enter", "card.down", "card2.down", "card.up", "card2.up",
                          "card.click", "card2.click", "card.exit", "card2.exit"}));

  // The card's drag handler shadows the scroll view: the content stays put.
  log.clear();
  Gesture({{960, 680}, {1000, 680}, {1040, 690}});
  EXPECT_EQ(log, (Strings{"card.enter", "card2.enter", "card.down", "card2.down", "card.begin", "card2.begin",
                          "card.drag", "card2.drag", "card.drag", "card2.drag", "card.up", "card2.up", "card.drop",
                          "card2.drop", "card.end", "card2.end", "card.exit", "card2.exit"}));
  EXPECT_EQ(content.anchoredPosition(), Vector2(0, 0));

  // On the view's background the scroll view takes the drag (from where the drag began) and clamps it.
  log.clear();
  // The first move to 470 starts the drag and scrolling is measured from there, so the content
  // moves 570 - 470 = 100, not 120.
  Gesture({{960, 450}, {960, 470}, {960, 570}});
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(content.anchoredPosition(), Vector2(0, 100));
  // The drag begins at 440 and asks for 100 - 240 = -140, which is held at 0.
  Gesture({{960, 450}, {960, 440}, {960, 200}});
  EXPECT_EQ(content.anchoredPosition(), Vector2(0, 0)) << "clamped at the top";
  // From 420 to 2000 asks for 1580, which is held at the travel limit of 600.
  Gesture({{960, 400}, {960, 420}, {960, 2000}});
  EXPECT_EQ(content.anchoredPosition(), Vector2(0, 600)) << "clamped at the bottom";
}

TEST_F(ScrollViewTest, NormalizedPositionInertiaAndCopies) {
  std::vector<float> reported;
  scroll.onValueChanged.Subscribe([&](Vector2 v) { reported.push_back(v.y); });
  Step();
  EXPECT_EQ(scroll.verticalNormalizedPosition(), 1.0f) << "at the top";
  // The normalized position is 1 at the top and 0 at the bottom, so 0 puts the content at 600 and
  // 0.5 puts it at 300.
  scroll.SetVerticalNormalizedPosition(0.0f);
  EXPECT_EQ(content.anchoredPosition(), Vector2(0, 600));
  EXPECT_TRUE(reported.empty()) << "reported after LateUpdate";
  Step();
  EXPECT_EQ(reported, std::vector<float>{0.0f});
  scroll.SetVerticalNormalizedPosition(0.5f);
  EXPECT_EQ(content.anchoredPosition(), Vector2(0, 300));

  // A flick keeps the content going after the release, slower every frame.
  scroll.SetVerticalNormalizedPosition(1.0f);
  Step();
  events.InjectPointerDown({960, 400});
  events.InjectPointerMove({960, 420});
  // Frames between the moves give the scroll view time over which to measure a velocity. The drag
  // starts at 420 and ends at 480, hence the 60 at release.
  for (float y : {440.0f, 460.0f, 480.0f}) {
    Step();
    events.InjectPointerMove({960, y});
  }
  events.InjectPointerUp({960, 480});
  const float released = content.anchoredPosition().y;
  EXPECT_EQ(released, 60.0f);
  Step();
  const float speed = scroll.velocity().y;
  EXPECT_GT(speed, 0.0f);
  EXPECT_GT(content.anchoredPosition().y, released);
  Step();
  EXPECT_LT(scroll.velocity().y, speed);

  // A copy scrolls its own content.
  scroll.StopMovement();
  const Vector2 before = content.anchoredPosition();
  engine::Ref<engine::GameObject> copy =
      engine::Instantiate(engine::Ref<engine::GameObject>(&view.gameObject()),
                          engine::Ref<engine::Transform>(&CanvasRect().transform()));
  engine::ScrollRect& copied = *copy->GetComponent<engine::ScrollRect>();
  ASSERT_TRUE(copied.content);
  // The copy's content reference must point into its own hierarchy, not back at the original's
  // content.
  EXPECT_TRUE(copied.content->transform().IsChildOf(copy->transform()));
  EXPECT_EQ(copied.velocity(), Vector2::zero());
  // The copy lies over the original and takes the gesture: its content moves 450 - 420 = 30 and
  // the original's stays where it was.
  Gesture({{960, 400}, {960, 420}, {960, 450}});
  EXPECT_EQ(copied.content->anchoredPosition(), before + Vector2(0, 30));
  EXPECT_EQ(content.anchoredPosition(), before);
}

TEST_F(ScrollViewTest, PressedButtonInsideTheScrollViewLetsGoWhenTheViewDrags) {
  // A button-like control on the card that only handles press and click: the view takes the drag.
  engine::Ref<engine::Button> button = card.gameObject().AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick.Subscribe([&] { ++clicks; });
  card.gameObject().AddComponent<Press>()->log = &log;

  events.InjectPointerDown({960, 680});
  // This move starts the view's drag, and the pressed control gets its pointer up at once. The
  // real release later must not send a second one.
  events.InjectPointerMove({960, 700});
  EXPECT_EQ(log, (Strings{"down", "up"})) << "the pointer up comes when the view's drag begins";
  events.InjectPointerMove({960, 720});
  events.InjectPointerUp({960, 720});
  EXPECT_EQ(clicks, 0);
  // Scrolling counts from 700, where the drag began, to 720.
  EXPECT_EQ(content.anchoredPosition(), Vector2(0, 20));
  EXPECT_EQ(log, (Strings{"down", "up"}));

  // A plain tap clicks; code can raise the click whatever the button's state.
  events.InjectPointerDown({960, 680});
  // The earlier drag moved the card up to y 660 to 740, so 680 still lands on it.
  events.InjectPointerUp({960, 680});
  EXPECT_EQ(clicks, 1);
  button->interactable = false;
  Gesture({{960, 680}});
  EXPECT_EQ(clicks, 1);
  // Invoke raises the event directly and skips the interactable check that blocked the tap.
  button->onClick.Invoke();
  EXPECT_EQ(clicks, 2);
  // The button is enabled again so that the group on the view is the one thing left to block the
  // click.
  button->interactable = true;
  view.gameObject().AddComponent<engine::CanvasGroup>()->interactable = false;
  Gesture({{960, 680}});
  EXPECT_EQ(clicks, 2) << "a group above forbids interaction";
}

TEST_F(UITest, DragThresholdIsSettableAndNoClickFollowsADrag) {
  RectTransform& box = Element("Box", nullptr, {0, 0}, {400, 400});
  Record(box, "box");
  struct Case {
    int threshold;
    float move;
    bool drags;
  };
  // The pairs sit on both sides of the limit and show that it is inclusive: a move of exactly the
  // threshold is a drag.
  for (const Case c : {Case{10, 9.9f, false}, Case{10, 10.0f, true}, Case{30, 25.0f, false}, Case{30, 30.0f, true}}) {
    SCOPED_TRACE(::testing::Message() << "threshold " << c.threshold << ", move " << c.move);
    events.pixelDragThreshold = c.threshold;
    log.clear();
    // The factors 0.6 and 0.8 form a 3-4-5 triangle, so the distance equals move while each axis
    // stays shorter. A move of 10 goes 6 across and 8 up, which fails if the axes are tested
    // separately.
    Gesture({{960, 540}, {960 + c.move * 0.6f, 540 + c.move * 0.8f}});
    // The drop goes to the box itself, since it is still under the pointer at release, and no
    // click follows.
    const Strings dragged{"box.enter", "box.down", "box.begin", "box.drag", "box.up",
                          "box.drop",  "box.end",  "box.exit"};
    const Strings tapped{"box.enter", "box.down", "box.up", "box.click", "box.exit"};
    EXPECT_EQ(log, c.drags ? dragged : tapped);
  }

  // Released over another object: no click either.
  RectTransform& other = Element("Other", nullptr, {500, 0}, {100, 100});
  Record(other, "other");
  log.clear();
  // A threshold this large keeps the 500-pixel move from being a drag, so the missing click is due
  // to the release landing elsewhere.
  events.pixelDragThreshold = 10000;
  Gesture({{960, 540}, {1460, 540}});
  // The up event goes to the box that was pressed, although the pointer is over the other object
  // by then.
  EXPECT_EQ(log, (Strings{"box.enter", "box.down", "box.exit", "other.enter", "box.up", "other.exit"}));
}

TEST_F(UITest, RaycastOrderAndWhatLetsThePointerThrough) {
  RectTransform& back = Element("Back", nullptr, {0, 0}, {300, 300});
  RectTransform& front = Element("Front", nullptr, {0, 0}, {300, 300});
  auto top = [&] { return events.RaycastAll({960, 540}).front().gameObject->name(); };
  EXPECT_EQ(top(), "Front") << "later sibling on top";
  front.transform().SetSiblingIndex(0);
  EXPECT_EQ(top(), "Back");

  // Each way of letting the pointer through is tried on Back while it is on top and undone before
  // the next, so Front becoming the top hit has a single cause.
  back.gameObject().GetComponent<engine::Image>()->raycastTarget = false;
  EXPECT_EQ(top(), "Front");
  back.gameObject().GetComponent<engine::Image>()->raycastTarget = true;
  engine::Ref<engine::CanvasGroup> group = back.gameObject().AddComponent<engine::CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_EQ(top(), "Front");
  group->blocksRaycasts = true;
  back.gameObject().SetActive(false);
  EXPECT_EQ(top(), "Front");
  back.gameObject().SetActive(true);

  // A canvas with a higher sorting order is hit first, wherever it sits.
  engine::Ref<engine::Canvas> overlay = engine::Canvas::Create("Overlay");
  engine::Ref<engine::GameObject> cover = engine::GameObject::Create("Cover");
  cover->AddComponent<RectTransform>()->transform().SetParent(overlay->transform(), false);
  cover->AddComponent<engine::Image>();
  // Below the main canvas the cover loses to Back; with order 1 it wins.
  overlay->sortingOrder = -1;
  EXPECT_EQ(top(), "Back");
  overlay->sortingOrder = 1;
  EXPECT_EQ(top(), "Cover");
  // The result holds the objects underneath too: Cover, Back and Front.
  EXPECT_EQ(events.RaycastAll({960, 540}).size(), 3u);
  EXPECT_TRUE(events.RaycastAll({10, 10}).empty());
}

TEST_F(UITest, EnterAndExitFollowTheHierarchyAndTouchesComeFromTheDevices) {
  RectTransform& button = Element("Button", nullptr, {0, 0}, {200, 100});
  // The children split the button in half: Left covers x 860 to 960 and Right 960 to 1060, so 910
  // and 1010 fall on different children.
  RectTransform& left = Element("Left", &button, {-50, 0}, {100, 100});
  RectTransform& right = Element("Right", &button, {50, 0}, {100, 100});
  Record(button, "button");
  Record(left, "left");
  Record(right, "right");
  uitest::Recorder& rightRecorder = *right.gameObject().GetComponent<uitest::Recorder>();
  // With its recorder off, Right handles nothing and events there pass up to the button.
  rightRecorder.SetEnabled(false);

  // Moving from one child to the other is not leaving the button.
  events.pixelDragThreshold = 1000;
  engine::InputSystem& input = engine::InputSystem::Current();
  // Device input is picked up by the event system during a frame, so a Step follows each change.
  input.touchscreen().Begin(4, {910, 540});
  Step();
  input.touchscreen().Move(4, {1010, 540});
  Step();
  input.touchscreen().End(4);
  Step();
  // Enter runs from the child up to the parent. Sliding to Right exits Left alone, the up still
  // goes to the pressed Left, and the button is left when the finger lifts.
  EXPECT_EQ(log, (Strings{"left.enter", "button.enter", "left.down", "left.exit", "left.up", "button.exit"}));
  EXPECT_EQ(events.GetPointer(4), nullptr) << "a lifted finger is forgotten";

  // The mouse hovers, clicks and stays.
  log.clear();
  input.mouse().MoveTo({1010, 540});
  Step();
  input.mouse().Press(engine::MouseButton::Left);
  Step();
  input.mouse().Release(engine::MouseButton::Left);
  Step();
  // The mouse is over Right, so the button takes the events. Unlike a finger, the mouse remains
  // after release, and no exit is sent.
  EXPECT_EQ(log, (Strings{"button.enter", "button.down", "button.up", "button.click"}));
  EXPECT_TRUE(events.IsPointerOverGameObject());
}

}  // namespace
