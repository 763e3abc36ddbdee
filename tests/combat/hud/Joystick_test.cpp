/*
 * Drives an on-screen stick with injected pointer events and checks the direction it reports, its
 * press and release events, its fade and the movement of its ring. The fixture builds a canvas
 * with a stretched touch zone, a ring inside it and a knob inside the ring, then records what the
 * stick sends in two lists. Directions are pointer offsets from the ring's centre divided by the
 * radius, with the length held to one. The lists belong to the fixture, so a test that looks at
 * one phase or loops over cases clears them first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HudTestKit.h"
#include "combat/hud/UI_Joystick.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "tests/support/ContextFixture.h"

namespace hud_test {
namespace {

using engine::Vector2;

// A full-screen stick whose ring rests at (500, 500) with radius 100.
class JoystickTest : public test_support::ContextFixture {
 protected:
  // Builds the whole hierarchy and leaves the new stick in the fixture's field. A test may still
  // change options such as the curve afterwards, since the stick reads them when it is used.
  void MakeStick(JoystickMoveType moveType, bool resetOnRelease) {
    engine::Ref<engine::Canvas> canvas = engine::Canvas::Create("Canvas");
    canvas->SyncToScreen();
    engine::Ref<engine::GameObject> zone = engine::GameObject::Create("Stick");
    // The zone is switched on only after the stick has its ring, knob, group and options, so it
    // never starts half wired.
    zone->SetActive(false);
    zone->transform().SetParent(canvas->transform(), false);
    engine::Ref<engine::RectTransform> zoneRect = zone->AddComponent<engine::RectTransform>();
    // Anchors from corner to corner with no extra size make the zone cover the canvas, so presses
    // far from the ring still reach it.
    zoneRect->SetAnchorMin({0.0f, 0.0f});
    zoneRect->SetAnchorMax({1.0f, 1.0f});
    zoneRect->SetSizeDelta({0.0f, 0.0f});
    zoneRect->SetAnchoredPosition({0.0f, 0.0f});
    zone->AddComponent<engine::Image>();
    engine::Ref<engine::CanvasGroup> group = zone->AddComponent<engine::CanvasGroup>();

    engine::Ref<engine::GameObject> ring = engine::GameObject::Create("Background");
    ring->transform().SetParent(zone->transform(), false);
    engine::Ref<engine::RectTransform> ringRect = ring->AddComponent<engine::RectTransform>();
    ringRect->SetSizeDelta({200.0f, 200.0f});
    // Set after parenting, as a world position, so that pointer coordinates can be compared with
    // it directly.
    ring->transform().SetPosition({500.0f, 500.0f, 0.0f});
    engine::Ref<engine::GameObject> knob = engine::GameObject::Create("Knob");
    knob->transform().SetParent(ring->transform(), false);
    engine::Ref<engine::RectTransform> knobRect = knob->AddComponent<engine::RectTransform>();

    stick = zone->AddComponent<UI_Joystick>();
    stick->background = ringRect;
    stick->knob = knobRect;
    stick->group = group;
    stick->radius = 100.0f;
    stick->moveType = moveType;
    stick->resetOnRelease = resetOnRelease;
    stick->allowBackgroundMove = false;
    zone->SetActive(true);
    // Subscribed last, so the lists hold only what happens once the stick is active.
    stick->OnJoystickDrag.Subscribe([this](Vector2 d) { drags.push_back(d); });
    stick->OnSelectionStateChanged.Subscribe([this](bool pressed) { presses.push_back(pressed); });
  }

  static engine::EventSystem& Events() { return engine::EventSystem::current(); }
  engine::Ref<UI_Joystick> stick;
  std::vector<Vector2> drags;
  std::vector<bool> presses;
};

TEST_F(JoystickTest, ADragFarOutsideTheRingGivesAUnitDirectionAndAxisLimitsHold) {
  struct Case {
    JoystickMoveType moveType;
    Vector2 to;
    Vector2 expected;
  };
  // With radius 100, a move to (800, 500) is 300 to the right and is cut to 1, while (500, 440) is
  // 60 down and gives -0.6. The point (560, 580) is offset by (60, 80): X keeps 0.6 and Y keeps
  // 0.8, with the other axis at zero.
  for (const Case& c : {Case{JoystickMoveType::XY, {800.0f, 500.0f}, {1.0f, 0.0f}},
                        Case{JoystickMoveType::XY, {500.0f, 440.0f}, {0.0f, -0.6f}},
                        Case{JoystickMoveType::X, {500.0f, 800.0f}, {0.0f, 0.0f}},
                        Case{JoystickMoveType::X, {560.0f, 580.0f}, {0.6f, 0.0f}},
                        Case{JoystickMoveType::Y, {560.0f, 580.0f}, {0.0f, 0.8f}}}) {
    // Each case runs in a context of its own, so the full-screen zone of the case before does not
    // compete for the same pointer.
    test_support::CurrentContext local;
    drags.clear();
    MakeStick(c.moveType, false);
    Events().InjectPointerDown({500.0f, 500.0f}, 3);
    Events().InjectPointerMove(c.to, 3);
    const Vector2 d = stick->Direction();
    EXPECT_NEAR(d.x, c.expected.x, 1e-4f) << static_cast<int>(c.moveType) << " to " << c.to.x << "," << c.to.y;
    EXPECT_NEAR(d.y, c.expected.y, 1e-4f) << static_cast<int>(c.moveType) << " to " << c.to.x << "," << c.to.y;
    ASSERT_FALSE(drags.empty());
    EXPECT_NEAR(drags.back().x, c.expected.x, 1e-4f);
    Events().InjectPointerUp(c.to, 3);
  }
}

TEST_F(JoystickTest, AReleaseReportsTheLastDirectionUnlessTheStickResets) {
  for (const bool reset : {false, true}) {
    test_support::CurrentContext local;
    drags.clear();
    presses.clear();
    MakeStick(JoystickMoveType::XY, reset);
    Events().InjectPointerDown({500.0f, 500.0f}, 0);
    Events().InjectPointerMove({500.0f, 900.0f}, 0);
    Events().InjectPointerUp({500.0f, 900.0f}, 0);
    EXPECT_EQ(presses, (std::vector<bool>{true, false}));
    ASSERT_FALSE(drags.empty());
    // The move is 400 up, cut to 1. Without a reset that stays the last reported value; with one,
    // a final zero is sent on release.
    EXPECT_NEAR(drags.back().y, reset ? 0.0f : 1.0f, 1e-4f) << "reset " << reset;
    // The knob is back in the middle of the ring either way.
    EXPECT_EQ(stick->knob->transform().localPosition(), engine::Vector3::zero());
  }
}

TEST_F(JoystickTest, ASecondFingerTakesTheStickAndEitherLiftReportsARelease) {
  MakeStick(JoystickMoveType::XY, false);
  Events().InjectPointerDown({500.0f, 500.0f}, 1);
  Events().InjectPointerMove({500.0f, 560.0f}, 1);
  EXPECT_NEAR(stick->Direction().y, 0.6f, 1e-4f);
  // The second press takes over while the first finger is still down, and 60 to the left gives
  // -0.6.
  Events().InjectPointerDown({500.0f, 500.0f}, 2);
  Events().InjectPointerMove({440.0f, 500.0f}, 2);
  EXPECT_NEAR(stick->Direction().x, -0.6f, 1e-4f);

  // The first finger no longer moves it, but still makes it report.
  drags.clear();
  // Were this finger still in charge, 200 up would report a y of 1. The reports repeat the second
  // finger's direction instead.
  Events().InjectPointerMove({500.0f, 700.0f}, 1);
  Events().InjectPointerMove({500.0f, 720.0f}, 1);
  ASSERT_FALSE(drags.empty());
  EXPECT_NEAR(drags.back().x, -0.6f, 1e-4f);
  EXPECT_NEAR(drags.back().y, 0.0f, 1e-4f);

  // Cleared so that only the two lifts are counted; each adds one false, whichever finger holds
  // the stick.
  presses.clear();
  Events().InjectPointerUp({500.0f, 720.0f}, 1);
  EXPECT_EQ(presses, std::vector<bool>{false});
  Events().InjectPointerUp({440.0f, 500.0f}, 2);
  EXPECT_EQ(presses, (std::vector<bool>{false, false}));
}

TEST_F(JoystickTest, TheMagnitudeCurveScalesTheDirectionAndTheGroupFades) {
  MakeStick(JoystickMoveType::XY, false);
  // Both keys have slope 1, so the curve is the straight line from 0 to 1. Half the radius gives a
  // length of 0.5, the curve returns 0.5 for it, and the product is 0.25.
  stick->MagnitudeMultiplier = engine::AnimationCurve({engine::Keyframe(0.0f, 0.0f, 1.0f, 1.0f),
                                                       engine::Keyframe(1.0f, 1.0f, 1.0f, 1.0f)});
  Events().InjectPointerDown({500.0f, 500.0f}, 0);
  Events().InjectPointerMove({550.0f, 500.0f}, 0);
  EXPECT_NEAR(stick->Direction().x, 0.25f, 1e-3f);
  // The group's alpha changes over time, so it is read after enough steps for the fade to finish:
  // 1 while pressed, 0.2 after the release.
  Step(10);
  EXPECT_NEAR(stick->group->alpha, 1.0f, 1e-4f);
  Events().InjectPointerUp({550.0f, 500.0f}, 0);
  Step(10);
  EXPECT_NEAR(stick->group->alpha, 0.2f, 1e-4f);
}

TEST_F(JoystickTest, TheRingJumpsUnderTheThumbAndGoesHomeOnRelease) {
  MakeStick(JoystickMoveType::XY, false);
  stick->allowBackgroundMove = true;
  Events().InjectPointerDown({700.0f, 300.0f}, 0);
  EXPECT_NEAR(stick->background->transform().position().x, 700.0f, 1e-3f);
  // The ring is now centred on the thumb, so the offset is zero. Had it stayed at (500, 500), this
  // press would already count as a full push.
  EXPECT_NEAR(stick->Direction().magnitude(), 0.0f, 1e-4f);
  Events().InjectPointerUp({700.0f, 300.0f}, 0);
  // The steps give the ring time to return before its position is read.
  Step(10);
  EXPECT_NEAR(stick->background->transform().position().x, 500.0f, 1e-3f);
  EXPECT_NEAR(stick->background->transform().position().y, 500.0f, 1e-3f);
}

}  // namespace
}  // namespace hud_test
