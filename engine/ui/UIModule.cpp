#include "engine/ui/UIModule.h"

#include "engine/core/Context.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"

namespace engine {

namespace {

void SyncCanvases() {
  Canvas::ForEachActiveCanvas([](Canvas& c) {
    if (c.isRootCanvas()) c.SyncToScreen();
  });
}

// Pointer events right after the input update, so Update sees what the UI did with this frame's touches; layout
// after LateUpdate, so what game code moved or resized this frame is placed before the frame ends.
AutoRegistrar gHooks([](Context& ctx) {
  ctx.Hooks().Add(
      FramePhase::Input, "UI Events",
      [] {
        SyncCanvases();
        EventSystem::current().ProcessDeviceInput();
      },
      kInputHookOrder + 10);
  ctx.Hooks().Add(
      FramePhase::LateUpdate, "UI Layout",
      [] {
        SyncCanvases();
        Layout::RebuildAll();
      },
      0);
});

}  // namespace

void detail::LinkUIModule() {}

}  // namespace engine
