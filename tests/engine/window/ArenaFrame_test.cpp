// The arena as the window draws it: each side's characters in their own colour where the camera projects them, a
// projectile in flight where it is, and the on-screen sticks over the scene at their rectangles. With
// WINDOW_SHOTS_DIR set, the frame is kept there as arena.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "combat/hud/UI_Joystick.h"
#include "engine/core/FindObjects.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/window/SceneDrawList.h"
#include "tests/engine/window/WindowTestSupport.h"
#include "tests/support/ArenaScenario.h"

namespace {

using arena_support::ArenaScenario;
using arena_support::ArenaScenarioOptions;
using engine::Color;
using engine::Color32;
using engine::Vector3;

// Hue, not brightness: the solids are lit.
::testing::AssertionResult SameHue(Color32 pixel, const Color& expected) {
  const float m = std::max({static_cast<float>(pixel.r), static_cast<float>(pixel.g), static_cast<float>(pixel.b), 1.0f});
  const float e = std::max({expected.r, expected.g, expected.b, 1e-3f});
  const float dr = pixel.r / m - expected.r / e, dg = pixel.g / m - expected.g / e, db = pixel.b / m - expected.b / e;
  if (std::abs(dr) > 0.12f || std::abs(dg) > 0.12f || std::abs(db) > 0.12f) {
    return ::testing::AssertionFailure() << "pixel (" << int(pixel.r) << ", " << int(pixel.g) << ", " << int(pixel.b)
                                         << ") is not of the hue of (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ")";
  }
  return ::testing::AssertionSuccess();
}

Color BodyColor(const engine::GameObject& character) {
  const engine::Ref<engine::SkinnedMeshRenderer> body = character.GetComponentInChildren<engine::SkinnedMeshRenderer>();
  return body && body->sharedMaterial() ? body->sharedMaterial()->color() : Color(0, 0, 0, 0);
}

class WindowArena : public ::testing::Test {
 protected:
  static ArenaScenarioOptions TwoFighters() {
    ArenaScenarioOptions o;
    o.fightersPerTeam = 1;
    return o;
  }

  static Color32 Projected(const engine::FrameImage& frame, const Vector3& world) {
    const Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
    return frame.At(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)));
  }

  ArenaScenario fight{TwoFighters()};
  std::unique_ptr<engine::Window> window;
};

TEST_F(WindowArena, FrameShowsTheSidesAProjectileAndTheSticks) {
  window = engine::Window::Open(fight.Context(), window_test::HiddenWindow());
  ASSERT_NE(window, nullptr);
  fight.Boot();
  fight.StartRound();
  engine::Context::Scope scope(fight.Context());

  // Until a shot is in the air and away from the shooter.
  engine::Ref<engine::SphereCollider> shot;
  for (int i = 0; i < 600 && !shot; ++i) {
    fight.Frame();
    for (const engine::Ref<engine::TrailRenderer>& trail : engine::FindObjectsOfType<engine::TrailRenderer>()) {
      engine::Ref<engine::Transform> parent = trail->transform().parent();
      engine::Ref<engine::SphereCollider> ball = parent ? parent->GetComponent<engine::SphereCollider>() : nullptr;
      if (ball && trail->positionCount() >= 4) shot = ball;
    }
  }
  ASSERT_TRUE(shot) << "nobody fired";
  ASSERT_TRUE(engine::Camera::main());
  const engine::FrameImage frame = window->ReadFrame();

  // The characters, in the colour of their side's material.
  std::vector<Color> sides;
  for (const engine::Ref<PlayerController>& fighter : fight.Fighters()) {
    ASSERT_TRUE(fighter);
    const Color body = BodyColor(fighter->gameObject());
    ASSERT_GT(body.a, 0.0f);
    sides.push_back(body);
    // Points up the body's axis; most show the body, as a name or a bar over the head may hide a few.
    int shown = 0;
    for (float up = 0.2f; up < 1.7f; up += 0.2f) {
      shown += SameHue(Projected(frame, fighter->transform().position() + Vector3(0, up, 0)), body) ? 1 : 0;
    }
    EXPECT_GE(shown, 5) << fighter->gameObject().name() << " shows its side's colour at " << shown << " of 8 points";
  }
  ASSERT_EQ(sides.size(), 2u);
  EXPECT_NE(sides[0], sides[1]) << "the two sides are told apart";

  // The shot: a few pixels across, so its centre's neighbourhood shows it.
  const Vector3 s = engine::Camera::main()->WorldToScreenPoint(shot->transform().position());
  bool seen = false;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const Color32 p = frame.At(static_cast<int>(std::lround(s.x)) + dx, static_cast<int>(std::lround(s.y)) + dy);
      seen = seen || SameHue(p, engine::kMovingColor);
    }
  }
  EXPECT_TRUE(seen) << "the projectile at its projected position";

  // The sticks: the frame without the canvases, then with them; ring and knob blend over the scene there, and the
  // stick's touch zone around them (an invisible image) leaves the scene as it is.
  // The arena has no HUD manager to hand the local player's input to the on-screen controls, so they are shown
  // here as the controls manager shows them on a phone.
  for (const engine::Ref<UI_Joystick>& stick : engine::FindObjectsOfType<UI_Joystick>(true)) {
    for (engine::Ref<engine::Transform> t(&stick->transform()); t && !t->GetComponent<engine::Canvas>(); t = t->parent()) {
      t->gameObject().SetActive(true);
    }
  }
  const std::vector<engine::Ref<UI_Joystick>> sticks = engine::FindObjectsOfType<UI_Joystick>();
  ASSERT_FALSE(sticks.empty()) << "the HUD shows its sticks";
  std::vector<engine::Ref<engine::Canvas>> canvases = engine::Canvas::ActiveCanvases();
  for (const engine::Ref<engine::Canvas>& c : canvases) c->SetEnabled(false);
  window->Draw();
  engine::FrameImage shown = window->ReadFrame();
  std::vector<std::pair<Color32, Color32>> sceneOnly;
  const auto centreOf = [](const engine::RectTransform& rt) {
    const std::array<Vector3, 4> c = rt.GetWorldCorners();
    return Vector3((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f, 0.0f);
  };
  const auto px = [&](const Vector3& p) { return shown.At(static_cast<int>(p.x), static_cast<int>(p.y)); };
  const auto beside = [&](const UI_Joystick& stick) {
    const std::array<Vector3, 4> c = stick.background->GetWorldCorners();
    return Vector3(c[2].x + 10.0f, (c[0].y + c[2].y) * 0.5f, 0.0f);
  };
  for (const engine::Ref<UI_Joystick>& stick : sticks) {
    sceneOnly.push_back({px(centreOf(*stick->knob)), px(beside(*stick))});
  }
  for (const engine::Ref<engine::Canvas>& c : canvases) c->SetEnabled(true);
  window->Draw();
  shown = window->ReadFrame();
  window_test::KeepShot(*window, "arena.png");

  for (std::size_t i = 0; i < sticks.size(); ++i) {
    const UI_Joystick& stick = *sticks[i];
    const float group = engine::CanvasGroup::EffectiveAlpha(stick.knob->gameObject());
    // White ring (half opaque) under a white knob (nine tenths), both faded by the stick's group.
    const float ring = stick.background->GetComponent<engine::Image>()->color.a * group;
    const float knob = stick.knob->GetComponent<engine::Image>()->color.a * group;
    const Color32 under = sceneOnly[i].first;
    const auto over = [&](std::uint8_t c) {
      return static_cast<std::uint8_t>(std::lround(255.0f - (255.0f - c) * (1.0f - ring) * (1.0f - knob)));
    };
    EXPECT_TRUE(window_test::Near(px(centreOf(*stick.knob)), Color32(over(under.r), over(under.g), over(under.b), 255), 3))
        << stick.gameObject().name() << " knob";
    const Vector3 outside = beside(stick);
    if (stick.GetComponent<engine::RectTransform>()->ContainsScreenPoint({outside.x, outside.y})) {
      EXPECT_TRUE(window_test::Near(px(outside), sceneOnly[i].second, 1)) << stick.gameObject().name() << " zone";
    }
  }
}

}  // namespace
