/*
 * Turns an image's fill into a plain triangle list, three points to a triangle: two triangles for
 * a cropped rect, or a fan around the rect's centre for a radial fill.
 */
#include "engine/window/ImageFill.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.h"

namespace engine {

std::vector<Vector2> ImageFillTriangles(const Image& image, const Rect& rect) {
  const float fill = image.fillAmount();
  std::vector<Vector2> out;
  if (fill <= 0.0f) return out;
  const Vector2 lo(rect.x, rect.y);
  const Vector2 hi(rect.x + rect.width, rect.y + rect.height);
  if (image.fillMethod != Image::FillMethod::Radial360) {
    const float right = lo.x + (hi.x - lo.x) * fill;
    out = {lo, Vector2(lo.x, hi.y), Vector2(right, hi.y), lo, Vector2(right, hi.y), Vector2(right, lo.y)};
    return out;
  }
  constexpr float kPi = 3.14159265f;
  const Vector2 centre = (lo + hi) * 0.5f;
  const Vector2 half = (hi - lo) * 0.5f;
  // Angles counter-clockwise from +x; the origins in order bottom, right, top, left.
  const float starts[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
  const float start = starts[std::clamp(static_cast<int>(image.fillOrigin), 0, 3)];
  const float sweep = (image.fillClockwise ? -2.0f : 2.0f) * kPi * fill;
  // The slice count follows the fill so that the arc stays equally smooth: 0.25 gives 12 slices
  // and a full turn 48, while a sliver still gets 2. Both signs of the sweep use the same count.
  const int steps = std::max(2, static_cast<int>(std::ceil(48.0f * fill)));
  const auto at = [&](int i) {
    const float a = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
    return Vector2(centre.x + std::cos(a) * half.x, centre.y + std::sin(a) * half.y);
  };
  for (int i = 0; i < steps; ++i) out.insert(out.end(), {centre, at(i), at(i + 1)});
  return out;
}

}  // namespace engine
