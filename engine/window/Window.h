#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

class Context;

// A frame read back: RGBA, rows from the bottom.
struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  // The pixel at (x, y) from the bottom left; opaque black outside the frame.
  Color32 At(int x, int y) const;
};

struct WindowOptions {
  std::string title = "Arena";
  // Landscape, the shape of a phone.
  int width = 1280;
  int height = 720;
  bool resizable = true;
  // Tests draw without showing anything.
  bool hidden = false;
  bool vsync = true;
};

// A window of one Context that draws its cameras' views and its canvases, and feeds SDL's mouse, keyboard and
// touch events to the Context's input devices (where the input actions and the pointer events read them). It joins
// the Context's frame: the events are read in the input phase before the input update, and the frame is drawn and
// shown at the end of the frame. The Context must outlive it; one window at a time.
class Window {
 public:
  // Null, with the reason logged, when SDL cannot open a window with an OpenGL 3.3 context here.
  static std::unique_ptr<Window> Open(Context& context, const WindowOptions& options = {});
  // Whether the environment names a display at all (X11 or Wayland).
  static bool DisplayNamed();

  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The user closed the window.
  bool closeRequested() const { return closeRequested_; }
  // Drawable size in pixels; the Context's screen has the same size.
  int width() const { return width_; }
  int height() const { return height_; }
  // Whether a font was found; without one texts are drawn as bars.
  bool hasFont() const;

  // The frame's two steps, also for callers that step without the frame hooks.
  void PumpEvents();
  void Draw();

  // The last frame drawn, read back from the GPU.
  FrameImage ReadFrame() const;
  // A PNG of the last frame; false when it cannot be written.
  bool SavePng(const std::filesystem::path& file) const;
  // Waits until the GPU has drawn everything asked for (for measuring).
  void Finish() const;

  static constexpr Color kBackground{0.09f, 0.11f, 0.16f, 1.0f};

 private:
  struct Impl;
  explicit Window(Context& context);
  void ApplySize();

  Context* context_;
  std::unique_ptr<Impl> impl_;
  int eventsHook_ = 0;
  int drawHook_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool closeRequested_ = false;
};

}  // namespace engine
