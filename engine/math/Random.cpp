/*
 * Supplies two independent kinds of random numbers. Random draws from whichever RandomState is
 * bound, or from a process default, and shapes the raw 32-bit values into ranges, points and
 * rotations; NewGuidText uses that same state, so each GUID also moves the sequence on.
 * SeededRandom keeps its own table and is unaffected by binding. How many draws a call consumes is
 * part of its behaviour, because changing it shifts every later result for a given seed.
 */
#include "engine/math/Random.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace engine {

RandomState::RandomState() { InitState(0); }
RandomState::RandomState(int seed) { InitState(seed); }

// The + 1 keeps the state from being all zero, where xorshift would return 0 forever: seed 0 gives
// s0 = 0 but s1 = 1.
void RandomState::InitState(int seed) {
    s0 = static_cast<std::uint32_t>(seed);
    s1 = s0 * 1812433253u + 1u;
    s2 = s1 * 1812433253u + 1u;
    s3 = s2 * 1812433253u + 1u;
}

std::uint32_t RandomState::NextUInt() {
    // Must be taken before the words shift down, as s0 is overwritten next.
    const std::uint32_t t = s0 ^ (s0 << 11);
    s0 = s1;
    s1 = s2;
    s2 = s3;
    s3 = s3 ^ (s3 >> 19) ^ t ^ (t >> 8);
    return s3;
}

float RandomState::NextFloat01() {
    // 23 bits over 2^23 - 1 steps, so 0 and 1 are both reachable.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

bool RandomState::operator==(const RandomState& o) const {
    return s0 == o.s0 && s1 == o.s1 && s2 == o.s2 && s3 == o.s3;
}

namespace {

// Main thread only, like every engine object; the engine core rebinds it whenever the current Context changes.
RandomState* g_bound = nullptr;

// Created on first use with seed 0, so unbound draws repeat from run to run unless reseeded.
RandomState& ProcessDefault() {
    static RandomState state(0);
    return state;
}

}  // namespace

// Keeps the pointer without owning it: the state must outlive its binding.
void Random::Bind(RandomState* state) { g_bound = state; }

RandomState& Random::Current() { return g_bound != nullptr ? *g_bound : ProcessDefault(); }

void Random::InitState(int seed) { Current().InitState(seed); }

float Random::value() { return Current().NextFloat01(); }

float Random::Range(float min, float max) {
    const float t = value();
    // Weighted form so both ends come out exactly.
    return (1.0f - t) * min + t * max;
}

int Random::Range(int min, int maxExclusive) {
    // Returns without drawing, so an empty range leaves the sequence where it was.
    if (min == maxExclusive) return min;
    const std::uint32_t r = Current().NextUInt();
    if (maxExclusive > min) {
        // Widened to 64 bits because the span of two ints can exceed an int. Range(3, 7) has span
        // 4, so r = 10 gives 3 + 2 = 5.
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
        return static_cast<int>(min + static_cast<std::int64_t>(r % span));
    }
    // Reversed range: a value in (maxExclusive, min].
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(min) - maxExclusive);
    return static_cast<int>(min - static_cast<std::int64_t>(r % span));
}

// Draws points in the enclosing cube until one falls inside the sphere, which keeps the density
// even. About half are accepted, so the number of draws varies.
Vector3 Random::insideUnitSphere() {
    for (;;) {
        const Vector3 v(value() * 2.0f - 1.0f, value() * 2.0f - 1.0f, value() * 2.0f - 1.0f);
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        const Vector2 v(value() * 2.0f - 1.0f, value() * 2.0f - 1.0f);
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        const Vector3 v(value() * 2.0f - 1.0f, value() * 2.0f - 1.0f, value() * 2.0f - 1.0f);
        const float sq = v.sqrMagnitude();
        // Dropping the cube's corners avoids favouring diagonal directions, and the lower bound
        // avoids dividing by a tiny length.
        if (sq > 1e-4f && sq <= 1.0f) return v / std::sqrt(sq);
    }
}

Quaternion Random::rotation() {
    // Uniform over rotations (subgroup algorithm of three uniforms).
    const float u1 = value();
    const float u2 = value() * 2.0f * Mathf::PI;
    const float u3 = value() * 2.0f * Mathf::PI;
    // a² + b² = 1, so the result already has unit length and normalizing only trims rounding.
    const float a = std::sqrt(1.0f - u1);
    const float b = std::sqrt(u1);
    return Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)).normalized();
}

namespace {

constexpr int kMBig = std::numeric_limits<int>::max();
constexpr int kMSeed = 161803398;

// Two's-complement wrapping subtraction, as the reference generator relies on.
int WrapSub(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace

SeededRandom::SeededRandom(int seed) {
    // Seeds 5 and -5 give the same sequence. The smallest int has no positive counterpart, so it
    // maps to kMBig instead of overflowing.
    const int subtraction = seed == std::numeric_limits<int>::min() ? kMBig : (seed < 0 ? -seed : seed);
    int mj = kMSeed - subtraction;
    seedArray_[55] = mj;
    int mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so i = 1..54 reaches each slot from 1 to 54 once; slot 0
        // stays unused.
        const int ii = (21 * i) % 55;
        seedArray_[ii] = mk;
        mk = WrapSub(mj, mk);
        // Subtracting -kMBig adds kMBig, bringing a negative difference back into range.
        if (mk < 0) mk = WrapSub(mk, -kMBig);
        mj = seedArray_[ii];
    }
    for (int k = 1; k < 5; ++k) {
        for (int i = 1; i < 56; ++i) {
            // Updates in place, so later slots read values already changed in this pass; the loop
            // order is part of the sequence.
            seedArray_[i] = WrapSub(seedArray_[i], seedArray_[1 + (i + 30) % 55]);
            if (seedArray_[i] < 0) seedArray_[i] = WrapSub(seedArray_[i], -kMBig);
        }
    }
    inext_ = 0;
    inextp_ = 21;
}

int SeededRandom::InternalSample() {
    int locINext = inext_;
    int locINextp = inextp_;
    // Both indices run over 1..55 and keep their distance of 21; the first draw uses slots 1 and
    // 22.
    if (++locINext >= 56) locINext = 1;
    if (++locINextp >= 56) locINextp = 1;
    int retVal = WrapSub(seedArray_[locINext], seedArray_[locINextp]);
    // Keeps results at or below kMBig - 1, so that Sample stays under 1.
    if (retVal == kMBig) retVal--;
    if (retVal < 0) retVal = WrapSub(retVal, -kMBig);
    seedArray_[locINext] = retVal;
    inext_ = locINext;
    inextp_ = locINextp;
    return retVal;
}

double SeededRandom::Sample() { return InternalSample() * (1.0 / kMBig); }

// Uses two draws, one for the magnitude and one for the sign. The sum runs from 0 to 2 * kMBig - 2
// and the divisor is 2 * kMBig - 1, so the result stays below 1.
double SeededRandom::GetSampleForLargeRange() {
    int result = InternalSample();
    if (InternalSample() % 2 == 0) result = -result;
    double d = result;
    d += (kMBig - 1);
    d /= 2.0 * static_cast<double>(static_cast<std::uint32_t>(kMBig)) - 1.0;
    return d;
}

int SeededRandom::Next() { return InternalSample(); }

int SeededRandom::Next(int maxExclusive) {
    if (maxExclusive < 0) throw std::invalid_argument("maxValue must be non-negative");
    return static_cast<int>(Sample() * maxExclusive);
}

int SeededRandom::Next(int min, int maxExclusive) {
    if (min > maxExclusive) throw std::invalid_argument("minValue must not exceed maxValue");
    const std::int64_t range = static_cast<std::int64_t>(maxExclusive) - min;
    if (range <= kMBig) return static_cast<int>(Sample() * static_cast<double>(range)) + min;
    // One sample has too few distinct values to cover a span this wide. The product may not fit an
    // int, so min is added in 64 bits.
    return static_cast<int>(static_cast<std::int64_t>(GetSampleForLargeRange() * static_cast<double>(range)) + min);
}

double SeededRandom::NextDouble() { return Sample(); }

std::string NewGuidText() {
    unsigned char bytes[16];
    RandomState& state = Random::Current();
    for (int i = 0; i < 16; i += 4) {
        const std::uint32_t r = state.NextUInt();
        // Shifts fix the byte order, so the text does not depend on the machine's endianness.
        bytes[i] = static_cast<unsigned char>(r);
        bytes[i + 1] = static_cast<unsigned char>(r >> 8);
        bytes[i + 2] = static_cast<unsigned char>(r >> 16);
        bytes[i + 3] = static_cast<unsigned char>(r >> 24);
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    // 32 hex digits and 4 hyphens.
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
    }
    return text;
}

}  // namespace engine
