#pragma once

#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class Image;

// The filled part of an image as triangles in its rect's own plane (x right, y up): the rect cropped from the left
// for a horizontal fill; for a radial one a wedge of the ellipse inside the rect, the round picture such a fill is
// made for, from the origin edge on the side the image turns. Empty at a fill of 0.
std::vector<Vector2> ImageFillTriangles(const Image& image, const Rect& rect);

}  // namespace engine
