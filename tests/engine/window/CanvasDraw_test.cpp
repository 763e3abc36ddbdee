// The canvas as the window draws it: what is on top is what the pointer hits, fill amounts crop, scroll views
// clip, texts leave ink only in their box, and SDL's mouse, keys and fingers reach the devices and the widgets.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/support/ContextFixture.h"
#include "tests/engine/window/WindowTestSupport.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Vector2;
using window_test::Bytes;
using window_test::Near;

// Counts instead of flagging, so a press delivered twice shows up as 2 and does not pass for one.
class PressCounter : public engine::Behaviour, public engine::IPointerDownHandler {
  ENGINE_TYPE(PressCounter, "Test.PressCounter", engine::Behaviour)

 public:
  int presses = 0;
  void OnPointerDown(engine::PointerEventData&) override { ++presses; }
};

class WindowCanvas : public test_support::ContextFixture {
 protected:
  void SetUp() override {
    window = engine::Window::Open(ctx, window_test::HiddenWindow());
    ASSERT_NE(window, nullptr) << "the offscreen video driver should open a window";
    canvas = engine::Canvas::Create();
  }
  void TearDown() override {
    // The window was opened on the fixture's ctx, so it is let go before the base fixture tears
    // down.
    window.reset();
    ContextFixture::TearDown();
  }

  // An element centred at `position` from the canvas's centre.
  engine::RectTransform& Element(const std::string& name, engine::Transform* parent, Vector2 position, Vector2 size,
                                 const Color& color) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
    engine::Ref<engine::RectTransform> rt = go->AddComponent<engine::RectTransform>();
    // False keeps the local values instead of the world placement; size and position are set after
    // it, relative to the new parent.
    rt->transform().SetParent(parent != nullptr ? *parent : canvas->transform(), false);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    // A colour with zero alpha gives a bare rect without an Image, as the viewport and the text
    // box need; GetComponent<Image>() would find none on it.
    if (color.a > 0.0f) go->AddComponent<engine::Image>()->color = color;
    return *rt;
  }

  // The screen point of a canvas position (from its centre).
  Vector2 At(Vector2 p) const {
    // One canvas unit is one pixel and y counts upwards. In a window of 1280 by 720, {-275, 0}
    // becomes {365, 360}.
    return {static_cast<float>(window->width()) * 0.5f + p.x, static_cast<float>(window->height()) * 0.5f + p.y};
  }
  Color32 Pixel(const engine::FrameImage& frame, Vector2 p) const {
    // The same conversion serves the pixels and the raycast, so what is seen and what is hit are
    // compared at one point.
    const Vector2 s = At(p);
    return frame.At(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  std::unique_ptr<engine::Window> window;
  engine::Ref<engine::Canvas> canvas;
  const Color32 background = Bytes(engine::Window::kBackground);
};

TEST_F(WindowCanvas, DrawsWhatThePointerHitsOnTopCropsFillsAndClipsScrollViews) {
  const Color red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), yellow(1, 1, 0, 1);
  // Under spans x from -400 to -200 and Over from -350 to -150. So -275 lies in both, while -380
  // lies in the red one alone.
  Element("Under", nullptr, {-300, 0}, {200, 200}, red);
  engine::RectTransform& over = Element("Over", nullptr, {-250, 0}, {200, 200}, green);
  // The rect spans x from 0 to 200 and half of it is filled from the left, up to 100: 40 is blue
  // and 160 is bare.
  Element("Fill", nullptr, {100, 0}, {200, 100}, blue).GetComponent<engine::Image>()->SetFillAmount(0.5f);
  // The viewport covers x from -100 to 100 and y from 200 to 300. The content covers -200 to 200
  // and 100 to 400, so the samples at {170, 250} and {0, 340} lie on the content but outside the
  // viewport.
  engine::RectTransform& viewport = Element("Viewport", nullptr, {0, 250}, {200, 100}, Color(0, 0, 0, 0));
  engine::RectTransform& content = Element("Content", &viewport.transform(), {0, 0}, {400, 300}, yellow);
  // No mask is added by hand; the clipping has to come from the scroll view and the two rects it
  // is given.
  engine::Ref<engine::ScrollRect> scroll = viewport.gameObject().AddComponent<engine::ScrollRect>();
  scroll->viewport = engine::Ref<engine::RectTransform>(&viewport);
  scroll->content = engine::Ref<engine::RectTransform>(&content);
  // The elements reach the pixels only once a frame has run, so the step comes before the read.
  Step();
  const engine::FrameImage frame = window->ReadFrame();

  EXPECT_TRUE(Near(Pixel(frame, {-275, 0}), Bytes(green), 1)) << "the later sibling is on top";
  // The hits are ordered with the topmost first, and front() needs at least one.
  EXPECT_EQ(engine::EventSystem::current().RaycastAll(At({-275, 0})).front().gameObject,
            engine::Ref<engine::GameObject>(&over.gameObject()));
  EXPECT_TRUE(Near(Pixel(frame, {-380, 0}), Bytes(red), 1));
  EXPECT_TRUE(Near(Pixel(frame, {40, 0}), Bytes(blue), 1)) << "the filled part";
  EXPECT_TRUE(Near(Pixel(frame, {160, 0}), background, 1)) << "past the fill amount";
  EXPECT_TRUE(Near(Pixel(frame, {0, 250}), Bytes(yellow), 1)) << "content inside the viewport";
  EXPECT_TRUE(Near(Pixel(frame, {170, 250}), background, 1)) << "content outside the viewport is clipped";
  EXPECT_TRUE(Near(Pixel(frame, {0, 340}), background, 1)) << "content above the viewport is clipped";
}

TEST_F(WindowCanvas, TextInksOnlyItsBox) {
  // The box covers x from 200 to 500 and y from -240 to -160.
  engine::RectTransform& box = Element("Label", nullptr, {350, -200}, {300, 80}, Color(0, 0, 0, 0));
  engine::Ref<engine::Text> text = box.gameObject().AddComponent<engine::Text>();
  text->text = "Wm Wm";
  text->fontSize = 40.0f;
  text->alignment = engine::TextAlignment::MiddleCenter;
  Step();
  const engine::FrameImage frame = window->ReadFrame();

  int inside = 0, outside = 0;
  // Every second pixel both ways is sampled, from 50 beyond the box's sides and 20 beyond its top
  // and bottom, so ink that spills over is found.
  for (int y = -260; y <= -140; y += 2) {
    for (int x = 150; x <= 550; x += 2) {
      // A pixel is ink when a channel is more than 8 off the background; fainter traces are
      // ignored.
      const bool ink = !Near(Pixel(frame, {static_cast<float>(x), static_cast<float>(y)}), background, 8);
      // The bounds are strict: ink on a sample exactly at the edge counts as outside and fails the
      // test.
      const bool inBox = x > 200 && x < 500 && y > -240 && y < -160;
      (inBox ? inside : outside) += ink ? 1 : 0;
    }
  }
  // Without a font the text is drawn as bars, and the same count holds for both.
  EXPECT_GT(inside, 100) << (window->hasFont() ? "glyphs" : "bars") << " where the text is";
  EXPECT_EQ(outside, 0);
}

TEST_F(WindowCanvas, SdlMouseKeysAndFingersReachTheDevicesAndTheWidgets) {
  engine::RectTransform& target = Element("Target", nullptr, {0, 0}, {200, 200}, Color(1, 1, 1, 1));
  engine::Ref<PressCounter> counter = target.gameObject().AddComponent<PressCounter>();
  const int h = window->height();

  // A failed ASSERT leaves only this lambda, so the test itself would go on. SDL copies the event,
  // which lets e be used again.
  const auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = window->width() / 2;
  e.motion.y = h / 2;
  push(e);
  // SDL_Event is a union, so it is zeroed before each reuse; otherwise bytes of the previous event
  // would be read as fields of the next.
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = window->width() / 2;
  e.button.y = h / 2;
  push(e);
  e = SDL_Event{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_W;
  push(e);
  e = SDL_Event{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 77;
  // SDL gives finger positions as fractions of the window, from its top left. A quarter in is off
  // the target in a window wider than 400, so the finger does not add to the presses.
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.25f;
  push(e);
  // What SDL would make up from a finger: never the mouse.
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.which = SDL_TOUCH_MOUSEID;
  // The right button is held by nothing else here, so a made-up event that slips through shows by
  // itself.
  e.button.button = SDL_BUTTON_RIGHT;
  push(e);
  Step();

  engine::InputSystem& input = engine::InputSystem::Current();
  EXPECT_TRUE(input.mouse().IsHeld(engine::MouseButton::Left));
  EXPECT_FALSE(input.mouse().IsHeld(engine::MouseButton::Right));
  // SDL counts y from the top and the devices from the bottom. Written as h - h / 2, the expected
  // value also holds for an odd height: 721 gives 361.
  EXPECT_EQ(input.mouse().position(), Vector2(static_cast<float>(window->width() / 2), static_cast<float>(h - h / 2)));
  EXPECT_TRUE(input.keyboard().IsHeld(engine::Key::W));
  ASSERT_EQ(input.touchscreen().touchCount(), 1);
  EXPECT_EQ(input.touchscreen().GetTouch(0).fingerId, 0) << "fingers are numbered from 0";
  // A quarter down from the top is three quarters up from the bottom.
  EXPECT_EQ(input.touchscreen().GetTouch(0).position,
            Vector2(0.25f * static_cast<float>(window->width()), 0.75f * static_cast<float>(h)));
  EXPECT_EQ(counter->presses, 1) << "the mouse press reached the widget under it";

  e = SDL_Event{};
  e.type = SDL_FINGERUP;
  e.tfinger.fingerId = 77;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.25f;
  push(e);
  Step();
  // The count has to be zero only after a second frame; the frame that takes in the lift is not
  // checked.
  Step();
  EXPECT_EQ(input.touchscreen().touchCount(), 0);
}

}  // namespace
