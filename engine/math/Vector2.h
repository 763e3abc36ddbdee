/*
 * Defines a 2D float vector as a plain value type, with the cheap arithmetic inline and the
 * heavier functions only declared. The operators return new vectors, and the compound forms assign
 * the result of the matching binary operator. Equality comes in two strengths: Equals compares
 * exactly, while == allows a small distance.
 */
#pragma once

namespace engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    // Not explicit, so functions can return a braced pair such as {x, y}.
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }
    static Vector2 positiveInfinity();
    static Vector2 negativeInfinity();

    // Throws std::out_of_range outside 0..1.
    float& operator[](int i);
    float operator[](int i) const;

    float magnitude() const;
    // Needs no square root, so it is the cheaper choice for comparing lengths: compare it with the
    // squared limit.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const;  // zero when the length is 1e-5 or less
    // Changes this vector in place, whereas normalized() returns a copy.
    void Normalize();
    void Set(float x_, float y_) { x = x_; y = y_; }
    bool Equals(const Vector2& o) const { return x == o.x && y == o.y; }  // exact, unlike ==

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b);
    static float Angle(const Vector2& from, const Vector2& to);        // degrees, 0..180
    static float SignedAngle(const Vector2& from, const Vector2& to);  // degrees, counter-clockwise positive
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t);  // t clamped
    static Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t);
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    static Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal);
    // A quarter turn counter-clockwise that keeps the length: (1, 0) becomes (0, 1).
    static Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
    static Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 Min(const Vector2& a, const Vector2& b);
    static Vector2 Max(const Vector2& a, const Vector2& b);
    // currentVelocity is read and rewritten by each call, so the caller must keep one variable per
    // smoothed value and pass it back next time.
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);
};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(const Vector2& a, float d) { return {a.x * d, a.y * d}; }
constexpr Vector2 operator*(float d, const Vector2& a) { return {a.x * d, a.y * d}; }
// Multiplies component by component, giving a vector; use Dot for the scalar product.
constexpr Vector2 operator*(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
// Has no test for zero: with IEEE floats a zero divisor gives infinity or NaN, so callers that may
// meet one, such as normalized(), check first.
constexpr Vector2 operator/(const Vector2& a, float d) { return {a.x / d, a.y / d}; }
constexpr Vector2 operator/(const Vector2& a, const Vector2& b) { return {a.x / b.x, a.y / b.y}; }
inline Vector2& operator+=(Vector2& a, const Vector2& b) { return a = a + b; }
inline Vector2& operator-=(Vector2& a, const Vector2& b) { return a = a - b; }
inline Vector2& operator*=(Vector2& a, float d) { return a = a * d; }
inline Vector2& operator/=(Vector2& a, float d) { return a = a / d; }
// Approximate: squared distance below 9.99999944e-11.
bool operator==(const Vector2& a, const Vector2& b);
// Defined through ==, so it shares the same tolerance.
inline bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

}  // namespace engine
