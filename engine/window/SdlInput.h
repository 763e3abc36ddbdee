#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>

namespace engine {

class InputSystem;

// SDL's events as the Context's devices take them: screen pixels from the bottom left, one small finger id per
// touch. Mouse events SDL makes up from touches (and the reverse) are switched off when the window opens, so a
// finger is never also the mouse.
class SdlInput {
 public:
  // `pixelScale` turns window coordinates into drawable pixels; `height` is the drawable height.
  void Feed(const SDL_Event& event, InputSystem& input, int width, int height, float pixelScale);

 private:
  std::map<std::int64_t, int> fingers_;
};

}  // namespace engine
