/*
 * Translates one SDL event at a time into calls on the keyboard, mouse and touchscreen of an
 * InputSystem. Key and button codes go through two lookup helpers, and positions are flipped from
 * SDL's top-left origin to a bottom-left one. The one state kept between events is the map from
 * SDL finger ids to small ids: a finger down adds an entry, moves look it up and a finger up
 * removes it, so events must arrive in SDL's order.
 */
#include "engine/window/SdlInput.h"

#include <utility>

#include "engine/input/InputSystem.h"
#include "engine/input/Key.h"

namespace engine {

namespace {

// The three range cases rely on Key listing A to Z, Digit1 to Digit9 and F1 to F12 consecutively
// in SDL's order; inserting a value inside a run would shift the keys after it. SDL_SCANCODE_C,
// for example, is A + 2 and becomes Key::A + 2. Unmapped codes give Key::None.
Key KeyOf(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  }
  // SDL numbers the digits 1..9 then 0.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
  }
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
    return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
  }
  switch (code) {
    case SDL_SCANCODE_0: return Key::Digit0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Enter;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    default: return Key::None;
  }
}

bool ButtonOf(Uint8 sdl, MouseButton& out) {
  switch (sdl) {
    case SDL_BUTTON_LEFT: out = MouseButton::Left; return true;
    case SDL_BUTTON_RIGHT: out = MouseButton::Right; return true;
    case SDL_BUTTON_MIDDLE: out = MouseButton::Middle; return true;
    default: return false;
  }
}

}  // namespace

void SdlInput::Feed(const SDL_Event& event, InputSystem& input, int width, int height, float pixelScale) {
  // Scaling comes before the flip because height is in drawable pixels: with height 1440 and scale
  // 2, a window y of 100 becomes 1440 - 200 = 1240.
  const auto mousePoint = [&](int x, int y) {
    return Vector2(static_cast<float>(x) * pixelScale, static_cast<float>(height) - static_cast<float>(y) * pixelScale);
  };
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key sends repeated downs; dropping them leaves one Press per physical press.
      if (event.key.repeat != 0) break;
      const Key key = KeyOf(event.key.keysym.scancode);
      if (key == Key::None) break;
      if (event.type == SDL_KEYDOWN) {
        input.keyboard().Press(key);
      } else {
        input.keyboard().Release(key);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      // Without this test a touch reported as a mouse would drive both devices.
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      input.mouse().MoveTo(mousePoint(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      MouseButton button{};
      if (event.button.which == SDL_TOUCH_MOUSEID || !ButtonOf(event.button.button, button)) break;
      // The pointer moves first, so the press or release happens where the event occurred, even if
      // no motion event came before it.
      input.mouse().MoveTo(mousePoint(event.button.x, event.button.y));
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        input.mouse().Press(button);
      } else {
        input.mouse().Release(button);
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      input.mouse().Scroll(Vector2(static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger coordinates are fractions of the window, so they scale by the drawable size and
      // need no pixelScale: y 0.25 at height 720 gives 540.
      const Vector2 at(event.tfinger.x * static_cast<float>(width),
                       (1.0f - event.tfinger.y) * static_cast<float>(height));
      const std::int64_t sdlId = static_cast<std::int64_t>(event.tfinger.fingerId);
      if (event.type == SDL_FINGERDOWN) {
        if (fingers_.count(sdlId) != 0) break;
        // The lowest id no finger holds, as a phone numbers its touches.
        int id = 0;
        // The map is ordered by SDL id, not by small id, so each candidate is checked against all
        // entries. With 0 and 2 held, 0 is taken and 1 is free, so the new finger gets 1.
        for (bool taken = true; taken; ) {
          taken = false;
          for (const auto& held : fingers_) taken = taken || held.second == id;
          if (taken) ++id;
        }
        fingers_[sdlId] = id;
        input.touchscreen().Begin(id, at);
        break;
      }
      const auto it = fingers_.find(sdlId);
      // A move or lift with no recorded down has no small id and is dropped.
      if (it == fingers_.end()) break;
      if (event.type == SDL_FINGERMOTION) {
        input.touchscreen().Move(it->second, at);
      } else {
        // The lift position is delivered before the touch ends, and erasing the entry afterwards
        // frees its id for the next finger.
        input.touchscreen().Move(it->second, at);
        input.touchscreen().End(it->second);
        fingers_.erase(it);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace engine
