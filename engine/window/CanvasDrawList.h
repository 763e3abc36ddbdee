#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Camera;
class Font;

// One corner of a canvas quad in screen pixels (origin bottom left); (u, v) into the font atlas.
struct UiVertex {
  float x = 0, y = 0, u = 0, v = 0;
  float r = 1, g = 1, b = 1, a = 1;
};

// Vertices drawn under one clip rectangle (a scroll view's viewport), or unclipped.
struct UiBatch {
  bool clipped = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::size_t first = 0;
  std::size_t count = 0;
};

// The widgets of the current Context's root canvases as quads, in the order the pointer raycast hits them reversed:
// lower sorting orders first, then canvases in enable order, then the hierarchy depth first, so what is drawn on
// top is what a touch reaches. Images are rectangles in their colour (a fill amount crops them from the left, a
// named picture is labelled with its name, as no artwork exists), texts are laid out in the font, or drawn as bars
// when there is none; whatever lies under a scroll view's viewport is clipped to it; group alphas multiply in.
// Graphics outside any canvas (a name over a character's head) are billboards: drawn under the canvases, where
// `camera` projects their objects, at their size in pixels.
struct CanvasDrawList {
  std::vector<UiVertex> vertices;
  std::vector<UiBatch> batches;

  void Clear() {
    vertices.clear();
    batches.clear();
  }
  void Collect(Font& font, const Camera* camera);
};

}  // namespace engine
