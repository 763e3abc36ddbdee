/*
 * Two RGBA value types: a float colour for arithmetic and an 8-bit one for compact storage. Float
 * channels are not limited on construction or by the operators, so sums may exceed 1 until
 * FromColor clamps them into bytes. Float equality goes through Vector4 and is approximate, while
 * the byte type compares exactly.
 */
#pragma once

#include <cstdint>

#include "engine/math/Vector4.h"

namespace engine {

// Linear float RGBA, channels nominally 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // A default colour is fully transparent, whereas the three-channel constructor below yields an
    // opaque one.
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    // Not pure (1, 1, 0): the channels are 235/255 and 4/255, so FromColor gives the bytes 255,
    // 235, 4, 255.
    static constexpr Color yellow() { return {1, 0.921568632f, 0.0156862754f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color grey() { return gray(); }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    // Throws std::out_of_range outside 0..3.
    float& operator[](int i);
    float operator[](int i) const;

    // The weights sum to 1, so a neutral grey keeps its value; alpha is ignored.
    float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float maxColorComponent() const;
    // Channel order is fixed as r, g, b, a to x, y, z, w; FromVector4 and operator== rely on the
    // same mapping.
    constexpr Vector4 ToVector4() const { return {r, g, b, a}; }
    static constexpr Color FromVector4(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

    static Color Lerp(const Color& a, const Color& b, float t);  // t clamped
    static Color LerpUnclamped(const Color& a, const Color& b, float t);
};

constexpr Color operator+(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
constexpr Color operator-(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
constexpr Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// Scaling includes alpha: opaque white times 0.5 becomes half transparent too.
constexpr Color operator*(const Color& a, float d) { return {a.r * d, a.g * d, a.b * d, a.a * d}; }
constexpr Color operator*(float d, const Color& a) { return {a.r * d, a.g * d, a.b * d, a.a * d}; }
constexpr Color operator/(const Color& a, float d) { return {a.r / d, a.g / d, a.b / d, a.a / d}; }
// Approximate, by the vector rule on (r, g, b, a).
bool operator==(const Color& a, const Color& b);
inline bool operator!=(const Color& a, const Color& b) { return !(a == b); }

// 8-bit RGBA.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}

    // Channels clamped to 0..1, then scaled to 0..255 and rounded.
    static Color32 FromColor(const Color& c);
    // Dividing by 255 maps 255 to exactly 1, and FromColor rounds each result back to the byte it
    // came from.
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    static Color32 Lerp(const Color32& a, const Color32& b, float t);  // t clamped

    bool operator==(const Color32&) const = default;
};

}  // namespace engine
