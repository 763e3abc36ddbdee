#pragma once

#include "engine/math/Vector3.h"

class VectorUtili {
 public:
  // Yaw in degrees, in [0, 360), of the shortest rotation that turns `to` onto `from`.
  static float CalculateAngle(const engine::Vector3& from, const engine::Vector3& to);
};
