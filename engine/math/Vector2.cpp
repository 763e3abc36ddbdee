/*
 * Holds the 2D vector operations that need square roots, trigonometry, Mathf or exceptions.
 * Lengths build on sqrMagnitude, and normalized and Distance build on magnitude in turn.
 * SmoothDamp is the one function with state between calls, kept in the caller's velocity argument.
 */
#include "engine/math/Vector2.h"

#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace engine {

Vector2 Vector2::positiveInfinity() { return {Mathf::Infinity, Mathf::Infinity}; }
Vector2 Vector2::negativeInfinity() { return {Mathf::NegativeInfinity, Mathf::NegativeInfinity}; }

float& Vector2::operator[](int i) {
    switch (i) {
        case 0: return x;
        case 1: return y;
        default: throw std::out_of_range("Invalid Vector2 index!");
    }
}

// Casting const away lets both overloads share one switch; the element is only read and returned
// by value.
float Vector2::operator[](int i) const { return const_cast<Vector2&>(*this)[i]; }

float Vector2::magnitude() const { return std::sqrt(sqrMagnitude()); }

Vector2 Vector2::normalized() const {
    const float mag = magnitude();
    // Avoids dividing by a tiny length. (3, 4) has length 5 and becomes (0.6, 0.8).
    if (mag > 1e-5f) return *this / mag;
    return zero();
}

void Vector2::Normalize() { *this = normalized(); }

float Vector2::Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    // The 2D cross product gives the turning side: from (1, 0) to (0, 1) it is 1, so the angle is
    // +90.
    const float sign = Mathf::Sign(from.x * to.y - from.y * to.x);
    return Angle(from, to) * sign;
}

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector2 Vector2::LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    const Vector2 delta = target - current;
    const float sqDist = delta.sqrMagnitude();
    // Snapping to target prevents overshoot and a zero division. A negative step skips the
    // distance test and moves away from target.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + delta / std::sqrt(sqDist) * maxDistanceDelta;
}

Vector2 Vector2::Reflect(const Vector2& inDirection, const Vector2& inNormal) {
    // Expects a unit normal: (1, -1) against (0, 1) gives (1, 1).
    return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    const float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

Vector2 Vector2::Min(const Vector2& a, const Vector2& b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
Vector2 Vector2::Max(const Vector2& a, const Vector2& b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: for x = 1 it gives 1 / 2.715, about 0.368.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector2 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    // Measured from the clamped offset, so a far target pulls no harder than maxSpeed allows.
    const Vector2 goal = current - change;
    const Vector2 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vector2 output = goal + (change + temp) * decay;
    // A positive dot product means the step went past target, so it stops there.
    if (Dot(target - current, output - target) > 0.0f) {
        output = target;
        currentVelocity = zero();
    }
    return output;
}

bool operator==(const Vector2& a, const Vector2& b) { return (a - b).sqrMagnitude() < 9.99999944e-11f; }

}  // namespace engine
