/*
 * Implements the 3D vector functions that go beyond simple component arithmetic: angles,
 * projections, stepping, turning and smoothing. Slerp and RotateTowards split a vector into
 * direction and length, turn the direction with RotateAround and scale it back, taking an axis
 * from AnyPerpendicular when the cross product is too small to give one. Inputs too short to have
 * a direction fall back to straight-line movement. SmoothDamp keeps its state in the caller's
 * velocity.
 */
#include "engine/math/Vector3.h"

#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace engine {

Vector3 Vector3::positiveInfinity() { return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}; }
Vector3 Vector3::negativeInfinity() {
    return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity};
}

float& Vector3::operator[](int i) {
    switch (i) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: throw std::out_of_range("Invalid Vector3 index!");
    }
}

float Vector3::operator[](int i) const { return const_cast<Vector3&>(*this)[i]; }

float Vector3::magnitude() const { return std::sqrt(sqrMagnitude()); }

Vector3 Vector3::normalized() const {
    const float mag = magnitude();
    // A NaN length also fails this test and yields zero.
    if (mag > 1e-5f) return *this / mag;
    return zero();
}

void Vector3::Normalize() { *this = normalized(); }

float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    // One square root of the product replaces two separate ones.
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float unsignedAngle = Angle(from, to);
    // From right to up the cross product is (0, 0, 1), so axis forward gives +90 and axis back
    // gives -90.
    return unsignedAngle * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 delta = target - current;
    const float sqDist = delta.sqrMagnitude();
    // Compares squares to save a root; the zero test also protects the division below when the
    // step is negative.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + delta / std::sqrt(sqDist) * maxDistanceDelta;
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    const float sqrMag = Dot(planeNormal, planeNormal);
    // A normal of almost no length defines no plane, so v is returned whole. Project returns zero
    // in that case, and the two results still add up to v.
    if (sqrMag < Mathf::Epsilon) return v;
    // Dividing by the squared length means the normal need not be unit: v (1, 2, 3) with normal
    // (0, 2, 0) gives 4 / 4 = 1 and the result (1, 0, 3).
    return v - planeNormal * (Dot(v, planeNormal) / sqrMag);
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    const float sqrMag = Dot(onNormal, onNormal);
    if (sqrMag < Mathf::Epsilon) return zero();
    return onNormal * (Dot(v, onNormal) / sqrMag);
}

Vector3 Vector3::Reflect(const Vector3& inDirection, const Vector3& inNormal) {
    // Takes away twice the part along the normal, which holds only for a unit normal.
    return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    const float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

namespace {

// Any unit vector perpendicular to n (n is unit).
Vector3 AnyPerpendicular(const Vector3& n) {
    Vector3 axis = Vector3::Cross(n, Vector3::up());
    // The product with up shrinks to nothing when n points along up or down; right is then far
    // from parallel to n.
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(n, Vector3::right());
    return axis.normalized();
}

// Rodrigues rotation of unit vector v around unit axis k by angle (radians).
Vector3 RotateAround(const Vector3& v, const Vector3& k, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The last term keeps the part of v along k, which the rotation must not change. It is zero
    // when k is perpendicular to v.
    return v * c + Vector3::Cross(k, v) * s + k * (Vector3::Dot(k, v) * (1.0f - c));
}

}  // namespace

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    const float lenA = a.magnitude();
    const float lenB = b.magnitude();
    // Without a direction on one side there is nothing to turn: plain lerp.
    if (lenA <= 1e-5f || lenB <= 1e-5f) return LerpUnclamped(a, b, t);
    const Vector3 dirA = a / lenA;
    const Vector3 dirB = b / lenB;
    const float length = lenA + (lenB - lenA) * t;
    const float dot = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
    // Nearly parallel directions give a cross product too small for a reliable axis, so they are
    // blended and brought back to unit length.
    if (dot > 0.9999999f) return LerpUnclamped(dirA, dirB, t).normalized() * length;
    const float angle = std::acos(dot);
    Vector3 axis = Cross(dirA, dirB);
    // Opposite directions: the plane of the turn is undefined, so pick one deterministically.
    if (axis.sqrMagnitude() < 1e-12f || dot < -0.9999999f) {
        axis = AnyPerpendicular(dirA);
    } else {
        axis = axis.normalized();
    }
    // Turns by a fraction of the full angle. From (2, 0, 0) to (0, 4, 0) at t = 0.5 the length is
    // 3 and the turn 45 degrees, giving about (2.12, 2.12, 0).
    return RotateAround(dirA, axis, angle * t) * length;
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    const float lenA = current.magnitude();
    const float lenB = target.magnitude();
    if (lenA <= 1e-5f || lenB <= 1e-5f) return MoveTowards(current, target, maxMagnitudeDelta);
    const Vector3 dirA = current / lenA;
    const Vector3 dirB = target / lenB;
    // Length and direction have separate limits, so one can arrive before the other.
    const float length = Mathf::MoveTowards(lenA, lenB, maxMagnitudeDelta);
    const float dot = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
    const float angle = std::acos(dot);
    // Within reach the exact target direction is used, which avoids overshoot; the 1e-6 test also
    // keeps near-equal directions away from the axis code.
    if (angle <= maxRadiansDelta || angle < 1e-6f) return dirB * length;
    Vector3 axis = Cross(dirA, dirB);
    // Any small cross product left here comes from opposite directions, where every perpendicular
    // axis is equally valid.
    axis = axis.sqrMagnitude() < 1e-12f ? AnyPerpendicular(dirA) : axis.normalized();
    return RotateAround(dirA, axis, maxRadiansDelta) * length;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    // The floor keeps the division below away from zero.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // With x = 2 dt / smoothTime and no velocity the offset keeps (1 + x) * decay of its distance.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const Vector3 goal = current - change;
    // Must read the old velocity before the next line replaces it. With smoothTime 0.2, deltaTime
    // 0.1 and no velocity, x is 1 and an unclamped offset of 10 shrinks to about 7.37.
    const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vector3 output = goal + (change + temp) * decay;
    // Along one axis, going from 0 to 10 with an output of 10.5 gives 10 * 0.5 > 0, so the result
    // snaps to 10 and the velocity is cleared.
    if (Dot(target - current, output - target) > 0.0f) {
        output = target;
        currentVelocity = zero();
    }
    return output;
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
}

Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
}

// The tolerance is a distance of about 1e-5, so a == b and b == c do not guarantee a == c.
bool operator==(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude() < 9.99999944e-11f; }

}  // namespace engine
