#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace HalvernTools {

// Blends along arrays and inverts a blend between two points.
//
// Array blends: t is clamped to 0 .. n - 1 - 0.000001; entries floor(t) and floor(t) + 1 are blended by the
// fraction. A single entry is returned as it is; an empty array throws std::invalid_argument.
class LerpTools {
 public:
  // Over the means of the components; a t above both ends is mirrored below the larger. 0 when a and b match.
  static float InverseLerp(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& t);

  static engine::Color ColorLerpArray(const std::vector<engine::Color>& colorsArray, float t);
  static engine::Vector3 Vector3LerpArray(const std::vector<engine::Vector3>& vectorArray, float t);
  static engine::Vector2 Vector2LerpArray(const std::vector<engine::Vector2>& vectorArray, float t);
  // Floats, under the name the toolkit has always given it.
  static float Vector2LerpArray(const std::vector<float>& floatArray, float t);
  // Normalised linear blend of neighbouring rotations.
  static engine::Quaternion RotationLerpArray(const std::vector<engine::Quaternion>& rotationArray, float t);
};

}  // namespace HalvernTools
