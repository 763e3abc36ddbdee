#pragma once

#include "engine/math/Vector2.h"

namespace engine::ui_detail {

// A vector's component by axis index: 0 is x, anything else y.
inline float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
inline float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace engine::ui_detail
