/*
 * Supplies stateless scalar math: thin wrappers over the standard library, then interpolation,
 * angle, damping and rounding helpers built on a few of their own primitives. Clamping feeds the
 * bounded lerps and the wrap helper, which in turn drives the ping-pong and degree-based angle
 * functions. The trigonometric wrappers take radians, while the angle helpers work in degrees. The
 * damping step is the only function that writes to a caller's variable, so the caller must keep
 * that velocity between steps.
 */
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Mathf::Abs(float v) { return std::fabs(v); }
// The smallest int has no positive counterpart, so negating it would overflow; it saturates to the
// largest int instead.
int Mathf::Abs(int v) { return v < 0 ? (v == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -v) : v; }
float Mathf::Min(float a, float b) { return a < b ? a : b; }
float Mathf::Max(float a, float b) { return a > b ? a : b; }
int Mathf::Min(int a, int b) { return a < b ? a : b; }
int Mathf::Max(int a, int b) { return a > b ? a : b; }
float Mathf::Sqrt(float v) { return std::sqrt(v); }
float Mathf::Pow(float v, float p) { return std::pow(v, p); }
float Mathf::Exp(float v) { return std::exp(v); }
float Mathf::Log(float v) { return std::log(v); }
float Mathf::Log10(float v) { return std::log10(v); }
float Mathf::Sin(float r) { return std::sin(r); }
float Mathf::Cos(float r) { return std::cos(r); }
float Mathf::Tan(float r) { return std::tan(r); }
float Mathf::Asin(float v) { return std::asin(v); }
float Mathf::Acos(float v) { return std::acos(v); }
float Mathf::Atan(float v) { return std::atan(v); }
float Mathf::Atan2(float y, float x) { return std::atan2(y, x); }

float Mathf::Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Mathf::Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Mathf::Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Mathf::Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float Mathf::LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float Mathf::InverseLerp(float a, float b, float value) {
    // Equal ends would divide by zero. Reversed ends still work: a=10, b=0, value=2.5 gives -7.5 /
    // -10 = 0.75.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

// Flooring rather than truncating keeps negative input in range: t=-30, length=360 floors to -1
// and gives 330. The clamp absorbs rounding error at both ends.
float Mathf::Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

// Wraps over twice the length, then folds the upper half back: t=7, length=3 wraps to 1 and
// returns 3 - |1 - 3| = 1.
float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// Takes the shorter way round: 350 to 10 wraps -340 to 20, while a wrapped 190 becomes -170.
// Exactly 180 stays positive.
float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// The early return prevents overshoot. A negative maxDelta never passes that test, so the value
// moves away from the target.
float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // Within reach, the caller's own target is returned, which may be whole turns away from
    // current; otherwise the step stays near current.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // The lower bound keeps the division for omega finite.
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A polynomial approximation of exp(-x), so larger time steps decay further without going
    // negative.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // The working target is moved to match the limited distance, which is why the real goal was
    // saved first.
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the goal.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = deltaTime > 0.0f ? (output - originalTarget) / deltaTime : 0.0f;
    }
    return output;
}

bool Mathf::Approximately(float a, float b) {
    // The tolerance scales with the larger magnitude, about 0.001 near 1000. The tiny second term
    // lets two zeros compare equal under the strict less-than.
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Mathf::Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

float Mathf::Round(float v) {
    if (!std::isfinite(v)) return v;
    // Adding a half sends ties upward, so 2.5 first gives 3 and is then pulled back to 2, while
    // 3.5 gives 4 and stays.
    const float r = std::floor(v + 0.5f);
    // Ties go to the even neighbour.
    if (r - v == 0.5f && std::fmod(r, 2.0f) != 0.0f) return r - 1.0f;
    return r;
}

float Mathf::Floor(float v) { return std::floor(v); }
float Mathf::Ceil(float v) { return std::ceil(v); }
int Mathf::RoundToInt(float v) { return ToIntClamped(Round(v)); }
int Mathf::FloorToInt(float v) { return ToIntClamped(std::floor(v)); }
int Mathf::CeilToInt(float v) { return ToIntClamped(std::ceil(v)); }

// Widening to double matters because the largest int is exact there but would round up as a float.
int Mathf::ToIntClamped(float v) { return ToIntClamped(static_cast<double>(v)); }

int Mathf::ToIntClamped(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

std::int64_t Mathf::ToInt64Clamped(double v) {
    if (std::isnan(v)) return 0;
    // This literal rounds to 2^63 as a double, the first value that no longer fits, so the cast
    // below stays defined.
    if (v >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

float Mathf::LinearToDecibel(float linear) {
    // The negated comparison also catches NaN, which an ordinary "less or equal" test would let
    // through.
    if (!(linear > 0.0f)) return -80.0f;
    return Max(20.0f * std::log10(linear), -80.0f);
}

float Mathf::DecibelToLinear(float dB) {
    // The floor means silence, so it maps back to exactly 0.
    if (!(dB > -80.0f)) return 0.0f;
    return std::pow(10.0f, dB / 20.0f);
}

bool Mathf::IsFinite(float v) { return std::isfinite(v); }

}  // namespace engine
