/*
 * Does arithmetic on float and integer ranges: interpolation, random picks, and sums and
 * differences taken end by end. Min pairs with min and max with max, and results are not
 * reordered, so a difference of two ordered ranges can have min above max.
 */
#include "toolkit/values/MinMax.h"

#include <algorithm>

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"

namespace HalvernTools {

namespace {

// Signed overflow is undefined in C++, so the sum is made in unsigned, where it wraps: 2147483647
// + 1 gives -2147483648.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace

float MinMaxFloat::InverseLerp(float t) const {
  // Equal ends would divide by zero below. A reversed range needs no special case: from 10 to 0, t
  // = 7.5 gives -2.5 / -10 = 0.25.
  if (min == max) return 0.0f;
  return std::clamp((t - min) / (max - min), 0.0f, 1.0f);
}

float MinMaxFloat::Lerp(float t) const { return min + std::clamp(t, 0.0f, 1.0f) * (max - min); }

float MinMaxFloat::Random() const { return engine::Random::Range(min, max); }

MinMaxFloat operator+(const MinMaxFloat& a, const MinMaxFloat& b) { return {a.min + b.min, a.max + b.max}; }
MinMaxFloat operator-(const MinMaxFloat& a, const MinMaxFloat& b) { return {a.min - b.min, a.max - b.max}; }
MinMaxFloat operator+(const MinMaxFloat& a, const std::pair<float, float>& b) {
  return {a.min + b.first, a.max + b.second};
}
MinMaxFloat operator-(const MinMaxFloat& a, const std::pair<float, float>& b) {
  return {a.min - b.first, a.max - b.second};
}

std::int32_t MinMaxInt::Lerp(float t) const {
  // Converting before subtracting keeps hi - lo from overflowing an int. From 0 to 5, t = 0.5
  // gives 2.5 and returns 2.
  const auto lo = static_cast<float>(min);
  const auto hi = static_cast<float>(max);
  return engine::Mathf::ToIntClamped(std::clamp(t, 0.0f, 1.0f) * (hi - lo) + lo);
}

std::int32_t MinMaxInt::Random() const { return engine::Random::Range(min, max); }

std::int32_t MinMaxInt::Distance() const { return WrapSub(max, min); }

MinMaxInt operator+(const MinMaxInt& a, const MinMaxInt& b) { return {WrapAdd(a.min, b.min), WrapAdd(a.max, b.max)}; }
MinMaxInt operator-(const MinMaxInt& a, const MinMaxInt& b) { return {WrapSub(a.min, b.min), WrapSub(a.max, b.max)}; }
MinMaxInt operator+(const MinMaxInt& a, const std::pair<std::int32_t, std::int32_t>& b) {
  return {WrapAdd(a.min, b.first), WrapAdd(a.max, b.second)};
}
MinMaxInt operator-(const MinMaxInt& a, const std::pair<std::int32_t, std::int32_t>& b) {
  return {WrapSub(a.min, b.first), WrapSub(a.max, b.second)};
}

}  // namespace HalvernTools
