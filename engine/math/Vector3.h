/*
 * Defines the 3D float vector, with component arithmetic inline and the longer functions declared
 * for separate definition. It builds on the 2D type only for conversions between the two. Binary
 * operators return new values and the compound ones assign through them. Dot and Cross are the
 * base for the angle, projection and rotation functions.
 */
#pragma once

#include "engine/math/Vector2.h"

namespace engine {

// Left-handed, y up, z forward; angles in degrees.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Lets a braced pair make a vector in the z = 0 plane.
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
    // From the plane vector with z = 0; explicit so 2D and 3D never mix silently.
    explicit constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }
    static Vector3 positiveInfinity();
    static Vector3 negativeInfinity();

    // Throws std::out_of_range outside 0..2.
    float& operator[](int i);
    float operator[](int i) const;

    float magnitude() const;
    // Sums the squares without a root, so compare it with a squared limit.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const;  // zero when the length is 1e-5 or less
    void Normalize();
    void Set(float x_, float y_, float z_) { x = x_; y = y_; z = z_; }
    bool Equals(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }  // exact, unlike ==
    // Drops z.
    constexpr Vector2 xy() const { return {x, y}; }

    // For unit vectors this is the cosine of the angle between them: 1 when aligned, 0 when
    // perpendicular, -1 when opposite.
    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of arguments matters, as swapping them flips the sign: right with up gives
    // forward, up with right gives back. Parallel inputs give zero, so check before normalizing
    // the result as an axis.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b);
    static float Magnitude(const Vector3& v) { return v.magnitude(); }
    static float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
    // Returns a normalized copy and leaves v alone, unlike the member function of the same name
    // that takes no argument.
    static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
    // Degrees 0..180; 0 when the product of the lengths is below 1e-15.
    static float Angle(const Vector3& from, const Vector3& to);
    // Angle signed by which side of axis the turn from -> to lies (positive when Cross(from,to) agrees with axis).
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // t clamped
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Returns target itself once it lies within the step; a negative step moves away from it.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    // The turning limit is in radians, although Angle and SignedAngle return degrees. When either
    // vector has a length of 1e-5 or less, only maxMagnitudeDelta applies, as a straight step.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                                 float maxMagnitudeDelta);
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    // Gives the part of v along onNormal, which may have any length; a near-zero onNormal gives
    // zero.
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    static Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal);
    // Shortens vectors longer than maxLength and returns shorter ones as they are, without
    // stretching them.
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    // Direction turns at constant angular speed, length is lerped; t clamped.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
    // With t outside 0..1 the turn and the length change continue past the ends, so a large enough
    // t can make the length negative and flip the result.
    static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // The caller owns currentVelocity and must pass the same variable on each step, since it
    // carries the motion over.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);
    // The component-wise product has a name here because, unlike for Vector2, no operator* takes
    // two vectors.
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Min(const Vector3& a, const Vector3& b);
    static Vector3 Max(const Vector3& a, const Vector3& b);
};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(const Vector3& a, float d) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Vector3 operator*(float d, const Vector3& a) { return {a.x * d, a.y * d, a.z * d}; }
// Does not test d; a zero gives infinities or NaN under IEEE rules.
constexpr Vector3 operator/(const Vector3& a, float d) { return {a.x / d, a.y / d, a.z / d}; }
inline Vector3& operator+=(Vector3& a, const Vector3& b) { return a = a + b; }
inline Vector3& operator-=(Vector3& a, const Vector3& b) { return a = a - b; }
inline Vector3& operator*=(Vector3& a, float d) { return a = a * d; }
inline Vector3& operator/=(Vector3& a, float d) { return a = a / d; }
// Approximate: squared distance below 9.99999944e-11.
bool operator==(const Vector3& a, const Vector3& b);
inline bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }

constexpr Vector2 ToVector2(const Vector3& v) { return {v.x, v.y}; }
// Does the same as the explicit constructor from Vector2, so the lift to 3D stays visible at the
// call.
constexpr Vector3 ToVector3(const Vector2& v) { return {v.x, v.y, 0.0f}; }

}  // namespace engine
