/*
 * Implements the 4D vector functions that need roots, Mathf helpers or an index check, treating w
 * like the other three components throughout. Lengths go from sqrMagnitude through magnitude to
 * normalized and Distance.
 */
#include "engine/math/Vector4.h"

#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace engine {

float& Vector4::operator[](int i) {
    switch (i) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Vector4 index!");
    }
}

// Reuses the checked switch above, so a bad index throws here too.
float Vector4::operator[](int i) const { return const_cast<Vector4&>(*this)[i]; }

float Vector4::magnitude() const { return std::sqrt(sqrMagnitude()); }

Vector4 Vector4::normalized() const {
    const float mag = magnitude();
    // Lengths of 1e-5 or less, and NaN, give zero instead of a huge or invalid quotient.
    if (mag > 1e-5f) return *this / mag;
    return zero();
}

void Vector4::Normalize() { *this = normalized(); }

float Vector4::Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }

Vector4 Vector4::Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector4 Vector4::LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
    const Vector4 delta = target - current;
    const float sqDist = delta.sqrMagnitude();
    // Stops exactly on target when it is within the step, and avoids dividing by a zero distance.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + delta / std::sqrt(sqDist) * maxDistanceDelta;
}

Vector4 Vector4::Project(const Vector4& a, const Vector4& b) {
    const float sq = Dot(b, b);
    // A near-zero b has no direction to project on and would make the quotient below blow up.
    if (sq < Mathf::Epsilon) return zero();
    return b * (Dot(a, b) / sq);
}

Vector4 Vector4::Min(const Vector4& a, const Vector4& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
}

Vector4 Vector4::Max(const Vector4& a, const Vector4& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
}

// Compares the squared distance, so w differences count as much as the others.
bool operator==(const Vector4& a, const Vector4& b) { return (a - b).sqrMagnitude() < 9.99999944e-11f; }

}  // namespace engine
