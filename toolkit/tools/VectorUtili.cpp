#include "toolkit/tools/VectorUtili.h"

#include <cmath>

#include "engine/math/Quaternion.h"

float VectorUtili::CalculateAngle(const engine::Vector3& from, const engine::Vector3& to) {
  float yaw = std::fmod(engine::Quaternion::FromToRotation(to, from).eulerAngles().y, 360.0f);
  if (yaw < 0.0f) yaw += 360.0f;
  // A tiny negative value can round up to 360 when shifted.
  if (yaw >= 360.0f) yaw = 0.0f;
  return yaw;
}
