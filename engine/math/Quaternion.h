#pragma once

#include "engine/math/Vector3.h"

namespace engine {

// Rotation as a unit quaternion; left-handed, degrees, Euler order z, then x, then y.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Throws std::out_of_range outside 0..3.
    float& operator[](int i);
    float operator[](int i) const;

    // Euler angles in degrees, each in 0..360.
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& euler) { *this = Euler(euler); }
    Quaternion normalized() const;  // identity when the length is tiny
    void Normalize();
    void ToAngleAxis(float& angle, Vector3& axis) const;
    void Set(float x_, float y_, float z_, float w_) { x = x_; y = y_; z = z_; w = w_; }
    bool Equals(const Quaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

    // q = qy * qx * qz: z is applied first, then x, then y.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
    static Quaternion AngleAxis(float angleDeg, const Vector3& axis);
    // Identity for a zero forward; a forward parallel to up keeps the most useful twist.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static Quaternion Inverse(const Quaternion& q);
    static Quaternion Normalize(const Quaternion& q) { return q.normalized(); }
    // Degrees; 0 when |dot| > 0.999999.
    static float Angle(const Quaternion& a, const Quaternion& b);
    // Normalized lerp along the shorter arc; t clamped.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
};

Quaternion operator*(const Quaternion& a, const Quaternion& b);
// Expanded rotation formula; the all-zero quaternion leaves the vector unchanged.
Vector3 operator*(const Quaternion& q, const Vector3& v);
// Equal when the rotations match: dot > 0.999999.
bool operator==(const Quaternion& a, const Quaternion& b);
inline bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

}  // namespace engine
