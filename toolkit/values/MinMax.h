#pragma once

#include <cstdint>
#include <utility>

namespace HalvernTools {

// A float range; min may exceed max.
struct MinMaxFloat {
  float min = 0.0f;
  float max = 0.0f;

  constexpr MinMaxFloat() = default;
  constexpr MinMaxFloat(float min_, float max_) : min(min_), max(max_) {}

  // 0 when min equals max; else where t lies between them, clamped to [0, 1].
  float InverseLerp(float t) const;
  // t clamped to [0, 1].
  float Lerp(float t) const;
  // From the engine's shared generator, both ends included.
  float Random() const;
  float Distance() const { return max - min; }
};

MinMaxFloat operator+(const MinMaxFloat& a, const MinMaxFloat& b);
MinMaxFloat operator-(const MinMaxFloat& a, const MinMaxFloat& b);
MinMaxFloat operator+(const MinMaxFloat& a, const std::pair<float, float>& b);
MinMaxFloat operator-(const MinMaxFloat& a, const std::pair<float, float>& b);

// An integer range; min may exceed max. Arithmetic wraps around in 32 bits.
struct MinMaxInt {
  std::int32_t min = 0;
  std::int32_t max = 0;

  constexpr MinMaxInt() = default;
  constexpr MinMaxInt(std::int32_t min_, std::int32_t max_) : min(min_), max(max_) {}

  // Computed in floats and truncated toward zero; t clamped to [0, 1].
  std::int32_t Lerp(float t) const;
  // From the engine's shared generator: min up to, not including, max.
  std::int32_t Random() const;
  std::int32_t Distance() const;
};

MinMaxInt operator+(const MinMaxInt& a, const MinMaxInt& b);
MinMaxInt operator-(const MinMaxInt& a, const MinMaxInt& b);
MinMaxInt operator+(const MinMaxInt& a, const std::pair<std::int32_t, std::int32_t>& b);
MinMaxInt operator-(const MinMaxInt& a, const std::pair<std::int32_t, std::int32_t>& b);

}  // namespace HalvernTools
