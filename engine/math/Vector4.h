/*
 * A four-component float vector with component-wise arithmetic, a dot product, and helpers for
 * interpolation and projection. Plain arithmetic is constexpr, and the compound assignments are
 * built on the binary operators. It has two kinds of equality: Equals compares exactly, while ==
 * and != allow a small distance, so choose by whether rounding noise should count as a change.
 */
#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0.0f) {}
    constexpr Vector4(float x_, float y_) : x(x_), y(y_), z(0.0f), w(0.0f) {}
    // Explicit, so a Vector3 is not turned into a Vector4 unnoticed; w stays 0 unless the caller
    // gives it.
    explicit constexpr Vector4(const Vector3& v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}
    explicit constexpr Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}

    static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    // Throws std::out_of_range outside 0..3.
    float& operator[](int i);
    float operator[](int i) const;

    float magnitude() const;
    // Skips the square root, so compare it with a squared limit: (1, 2, 2, 4) gives 1 + 4 + 4 + 16
    // = 25 for a length of 5.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    Vector4 normalized() const;  // zero when the length is 1e-5 or less
    void Normalize();
    void Set(float x_, float y_, float z_, float w_) { x = x_; y = y_; z = z_; w = w_; }
    // Exact comparison: a NaN component makes a vector unequal even to itself, and 0 equals -0.
    bool Equals(const Vector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    constexpr Vector3 xyz() const { return {x, y, z}; }

    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b);
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t);  // t clamped
    static Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t);
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);
    static Vector4 Project(const Vector4& a, const Vector4& b);
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static Vector4 Min(const Vector4& a, const Vector4& b);
    static Vector4 Max(const Vector4& a, const Vector4& b);
};

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator-(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vector4 operator*(const Vector4& a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
constexpr Vector4 operator*(float d, const Vector4& a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
// Divides without testing d; with IEEE floats a zero d gives infinities, or NaN where the
// component is zero too.
constexpr Vector4 operator/(const Vector4& a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
inline Vector4& operator+=(Vector4& a, const Vector4& b) { return a = a + b; }
inline Vector4& operator-=(Vector4& a, const Vector4& b) { return a = a - b; }
inline Vector4& operator*=(Vector4& a, float d) { return a = a * d; }
inline Vector4& operator/=(Vector4& a, float d) { return a = a / d; }
// Approximate: squared distance below 9.99999944e-11.
bool operator==(const Vector4& a, const Vector4& b);
// Shares the tolerance of ==: vectors 5e-6 apart (squared 2.5e-11) are not different, vectors 2e-5
// apart (squared 4e-10) are.
inline bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }

constexpr Vector3 ToVector3(const Vector4& v) { return {v.x, v.y, v.z}; }

}  // namespace engine
