/*
 * Channel access, blending and byte conversion for the float and 8-bit colours. Both clamped
 * blends limit t first; the float one then hands over to LerpUnclamped.
 */
#include "engine/math/Color.h"

#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace engine {

float& Color::operator[](int i) {
    switch (i) {
        case 0: return r;
        case 1: return g;
        case 2: return b;
        case 3: return a;
        default: throw std::out_of_range("Invalid Color index!");
    }
}

// Reuses the checked switch above; the cast is harmless because the reference is only read.
float Color::operator[](int i) const { return const_cast<Color&>(*this)[i]; }

float Color::maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

Color Color::Lerp(const Color& x, const Color& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }

// A t outside 0..1 extrapolates, so channels may leave the range of both inputs.
Color Color::LerpUnclamped(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

bool operator==(const Color& x, const Color& y) { return x.ToVector4() == y.ToVector4(); }

namespace {

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f)); }

}  // namespace

Color32 Color32::FromColor(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Color32 Color32::Lerp(const Color32& x, const Color32& y, float t) {
    t = Mathf::Clamp01(t);
    // The bytes promote to int, so q - p may be negative: 200 to 100 at 0.25 gives 175.
    auto mix = [t](std::uint8_t p, std::uint8_t q) {
        return static_cast<std::uint8_t>(Mathf::Clamp(Mathf::ToIntClamped(p + (q - p) * t), 0, 255));
    };
    return {mix(x.r, y.r), mix(x.g, y.g), mix(x.b, y.b), mix(x.a, y.a)};
}

}  // namespace engine
