/*
 * Opens an SDL window with an OpenGL context and ties it to a Context's frame through two hooks,
 * one pumping events and one drawing. Drawing collects each enabled camera's scene, then the
 * canvases, into draw lists that the painter renders and presents before the buffers swap. Window
 * size and pixel scale are shared state: they set the Context's screen resolution, the frame size
 * and the conversion of input positions. Reading back or saving a frame takes its pixels and size
 * from the painter.
 */
#include "engine/window/Window.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/Context.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/window/CanvasDrawList.h"
#include "engine/window/Font.h"
#include "engine/window/GlFunctions.h"
#include "engine/window/Painter.h"
#include "engine/window/SceneDrawList.h"
#include "engine/window/SdlInput.h"

namespace engine {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  Painter painter;
  Font font;
  SceneDrawList scene;
  CanvasDrawList canvas;
  SdlInput input;
  float pixelScale = 1.0f;

  // The order matters: the painter's GPU objects need a current context to be released, the
  // context goes before its window, and the video subsystem stops last. The null checks let this
  // run after an Open that failed halfway.
  ~Impl() {
    if (gl != nullptr) {
      SDL_GL_MakeCurrent(window, gl);
      painter.Release();
      SDL_GL_DeleteContext(gl);
    }
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// A variable that is set but empty counts as naming no display.
bool Window::DisplayNamed() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

Window::Window(Context& context) : context_(&context), impl_(std::make_unique<Impl>()) {}

std::unique_ptr<Window> Window::Open(Context& context, const WindowOptions& options) {
  Context::Scope scope(context);
  // The game answers the quit signals itself, and a finger is never also the mouse.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Warning("No window: the video system did not start ({0})", std::string(SDL_GetError()));
    return nullptr;
  }
  // Created only after the video subsystem has started, so the SDL_QuitSubSystem in Impl's
  // destructor matches that start. Each failed return below cleans up through this pointer.
  std::unique_ptr<Window> w(new Window(context));
  Impl& impl = *w->impl_;
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.resizable ? SDL_WINDOW_RESIZABLE : 0;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  impl.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 std::max(1, options.width), std::max(1, options.height), flags);
  if (impl.window == nullptr) {
    Log::Warning("No window: SDL could not open one ({0})", std::string(SDL_GetError()));
    return nullptr;
  }
  impl.gl = SDL_GL_CreateContext(impl.window);
  if (impl.gl == nullptr) {
    Log::Warning("No window: no OpenGL 3.3 context ({0})", std::string(SDL_GetError()));
    return nullptr;
  }
  const char* missing = "";
  // Runs after SDL_GL_CreateContext, which also makes the context current; the function lookup,
  // swap interval and painter setup that follow need one.
  if (!gl::Load(missing)) {
    Log::Warning("No window: the OpenGL driver lacks {0}", std::string(missing));
    return nullptr;
  }
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  if (std::string error; !impl.painter.Init(error)) {
    Log::Warning("No window: the shaders did not build ({0})", error);
    return nullptr;
  }
  if (!impl.font.Load(Font::DefaultPaths())) {
    Log::Warning("No font found (the fonts-dejavu-core package provides one); texts are drawn as bars");
  }
  // Sets the size and the Context's resolution before the first frame's hooks can use them.
  w->ApplySize();
  // The hooks keep this raw pointer. It stays valid when the unique_ptr is moved, and the
  // destructor removes the hooks before the Window goes.
  Window* self = w.get();
  w->eventsHook_ = context.Hooks().Add(FramePhase::Input, "Window Events", [self] { self->PumpEvents(); },
                                       kInputHookOrder - 1);
  w->drawHook_ = context.Hooks().Add(FramePhase::EndOfFrame, "Window Draw", [self] { self->Draw(); });
  return w;
}

Window::~Window() {
  context_->Hooks().Remove(eventsHook_);
  context_->Hooks().Remove(drawHook_);
}

bool Window::hasFont() const { return impl_->font.loaded(); }

// The scale is refreshed even when the drawable size is unchanged, since the logical size can
// change alone. A 2560-pixel drawable over a 1280-unit window gives 2; a zero logical width falls
// back to 1. Sizes are kept at 1 or more, and the resolution is set only when the size differs.
void Window::ApplySize() {
  int w = 0, h = 0, logicalW = 0, logicalH = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  SDL_GetWindowSize(impl_->window, &logicalW, &logicalH);
  impl_->pixelScale = logicalW > 0 ? static_cast<float>(w) / static_cast<float>(logicalW) : 1.0f;
  if (w == width_ && h == height_) return;
  width_ = std::max(1, w);
  height_ = std::max(1, h);
  Context::Scope scope(*context_);
  Screen::SetResolution(width_, height_);
}

// Empties SDL's queue in order, so a resize is applied before later pointer events in the same
// queue are converted with the new height and scale.
void Window::PumpEvents() {
  Context::Scope scope(*context_);
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) {
      closeRequested_ = true;
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      ApplySize();
    } else {
      impl_->input.Feed(event, InputSystem::Current(), width_, height_, impl_->pixelScale);
    }
  }
}

void Window::Draw() {
  Context::Scope scope(*context_);
  Impl& impl = *impl_;
  SDL_GL_MakeCurrent(impl.window, impl.gl);
  // Checked again here so that a size change not yet seen by PumpEvents still gives a frame of the
  // right size.
  ApplySize();
  impl.painter.BeginFrame(width_, height_, kBackground);
  std::vector<Ref<Camera>> cameras;
  for (const Ref<Camera>& c : RenderSystem::Current().Cameras()) {
    if (c && c->isActiveAndEnabled()) cameras.push_back(c);
  }
  // Lower depths draw first, so higher ones come over them. The stable sort keeps RenderSystem's
  // order for ties: depths 1, 0, 1 draw as second, first, third.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Ref<Camera>& a, const Ref<Camera>& b) { return a->depth() < b->depth(); });
  for (const Ref<Camera>& c : cameras) {
    impl.scene.Collect(*c);
    impl.painter.DrawScene(impl.scene, c->projectionMatrix() * c->worldToCameraMatrix());
  }
  const Ref<Camera> main = Camera::main();
  // Collected once, after all cameras, so the canvases are painted over the scenes; without a main
  // camera the list gets null.
  impl.canvas.Collect(impl.font, main ? main.TryGet() : nullptr);
  impl.painter.DrawCanvas(impl.canvas, impl.font);
  impl.painter.Present(width_, height_);
  SDL_GL_SwapWindow(impl.window);
}

// Four bytes per pixel, row by row: in an image 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 =
// 36. Widening before multiplying avoids int overflow on large images.
Color32 FrameImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color32(0, 0, 0, 255);
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return Color32(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

// The size comes from the painter, not width_ and height_, because ApplySize may have changed
// those since the frame was drawn.
FrameImage Window::ReadFrame() const {
  SDL_GL_MakeCurrent(impl_->window, impl_->gl);
  return FrameImage{impl_->painter.width(), impl_->painter.height(), impl_->painter.ReadPixels()};
}

bool Window::SavePng(const std::filesystem::path& file) const {
  const FrameImage frame = ReadFrame();
  const std::vector<std::uint8_t>& pixels = frame.rgba;
  const int w = frame.width;
  const int h = frame.height;
  if (pixels.empty()) return false;
  // PNG rows run from the top.
  std::vector<std::uint8_t> flipped(pixels.size());
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  // Row y of the output takes row h - 1 - y of the frame: with h = 3, output row 0 copies row 2.
  for (int y = 0; y < h; ++y) {
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(h - 1 - y) * row),
                row, flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
  }
  return stbi_write_png(file.string().c_str(), w, h, 4, flipped.data(), static_cast<int>(row)) != 0;
}

void Window::Finish() const {
  SDL_GL_MakeCurrent(impl_->window, impl_->gl);
  impl_->painter.Finish();
}

}  // namespace engine
