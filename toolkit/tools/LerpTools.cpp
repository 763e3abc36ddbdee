/*
 * Interpolates along lists of values and, in InverseLerp, recovers a blend factor from three
 * vectors. The array methods share LerpArray, which picks the segment and the fraction, and they
 * differ just in the engine blend they pass in. No state is kept between calls.
 */
#include "toolkit/tools/LerpTools.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace HalvernTools {

namespace {

constexpr float kEndMargin = 0.000001f;

// Different vectors can share a mean: (1, 2, 3) and (2, 2, 2) both give 2, so InverseLerp treats
// them as equal ends.
float Mean(const engine::Vector3& v) { return (v.x + v.y + v.z) / 3.0f; }

template<class T, class Blend>
T LerpArray(const std::vector<T>& entries, float t, Blend blend) {
  if (entries.empty()) throw std::invalid_argument("LerpTools: the array has no entries");
  // Fewer than two entries would read past the end.
  if (entries.size() == 1) return entries.front();
  const float last = static_cast<float>(entries.size()) - 1.0f - kEndMargin;
  // NaN becomes 0 first, because clamp would let it through and converting it to an integer is
  // undefined.
  t = std::clamp(std::isnan(t) ? 0.0f : t, 0.0f, last);
  // The cast truncates, which equals floor because t is not negative here. With three entries and
  // t = 1.25, i is 1 and f is 0.25, so entries 1 and 2 are blended.
  const auto i = static_cast<std::size_t>(t);
  const float f = engine::Mathf::Clamp01(t - static_cast<float>(i));
  return blend(entries[i], entries[i + 1], f);
}

}  // namespace

float LerpTools::InverseLerp(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& t) {
  const float A = Mean(a);
  const float B = Mean(b);
  float T = Mean(t);
  const float top = std::max(A, B);
  // With means 0 and 10 for the ends and 12 for t, T becomes 20 - 12 = 8 and the result is 0.8.
  if (T > top) T = 2 * top - T;
  // Equal means must leave before the division, whose divisor would be zero.
  if (A == B) return 0.0f;
  return engine::Mathf::Clamp01((T - A) / (B - A));
}

engine::Color LerpTools::ColorLerpArray(const std::vector<engine::Color>& colorsArray, float t) {
  return LerpArray(colorsArray, t, [](const engine::Color& x, const engine::Color& y, float f) {
    return engine::Color::Lerp(x, y, f);
  });
}

engine::Vector3 LerpTools::Vector3LerpArray(const std::vector<engine::Vector3>& vectorArray, float t) {
  return LerpArray(vectorArray, t, [](const engine::Vector3& x, const engine::Vector3& y, float f) {
    return engine::Vector3::Lerp(x, y, f);
  });
}

engine::Vector2 LerpTools::Vector2LerpArray(const std::vector<engine::Vector2>& vectorArray, float t) {
  return LerpArray(vectorArray, t, [](const engine::Vector2& x, const engine::Vector2& y, float f) {
    return engine::Vector2::Lerp(x, y, f);
  });
}

// For {0, 10, 20}, t = 1.5 blends the last two entries halfway and gives 15.
float LerpTools::Vector2LerpArray(const std::vector<float>& floatArray, float t) {
  return LerpArray(floatArray, t, [](float x, float y, float f) { return engine::Mathf::Lerp(x, y, f); });
}

engine::Quaternion LerpTools::RotationLerpArray(const std::vector<engine::Quaternion>& rotationArray, float t) {
  return LerpArray(rotationArray, t, [](const engine::Quaternion& x, const engine::Quaternion& y, float f) {
    return engine::Quaternion::Lerp(x, y, f);
  });
}

}  // namespace HalvernTools
