#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Seedable xorshift128 generator: same seed, same sequence on every platform.
class RandomState {
public:
    RandomState();  // seeded with 0
    explicit RandomState(int seed);

    void InitState(int seed);
    std::uint32_t NextUInt();
    float NextFloat01();  // [0, 1], both ends included

    bool operator==(const RandomState& o) const;
    bool operator!=(const RandomState& o) const { return !(*this == o); }

    std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
};

// Static facade over the bound state. The engine core binds each Context's state when the Context becomes current;
// with nothing bound a process-wide default is used.
class Random {
public:
    static void Bind(RandomState* state);  // nullptr restores the process default
    static RandomState& Current();

    static void InitState(int seed);
    static RandomState state() { return Current(); }
    static void setState(const RandomState& s) { Current() = s; }

    static float value();                                 // [0, 1], both ends included
    static float Range(float min, float max);             // both ends included
    static int Range(int min, int maxExclusive);          // min when the range is empty
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();
    static Quaternion rotation();
};

// Knuth's subtractive generator, seeded the classic way: one seed, one sequence, on every platform.
class SeededRandom {
public:
    explicit SeededRandom(int seed);

    int Next();                      // [0, 2^31 - 1)
    int Next(int maxExclusive);      // [0, maxExclusive); throws std::invalid_argument when negative
    int Next(int min, int maxExclusive);  // throws std::invalid_argument when min > maxExclusive
    double NextDouble();             // [0, 1)

private:
    int InternalSample();
    double Sample();
    double GetSampleForLargeRange();

    int seedArray_[56] = {};
    int inext_ = 0;
    int inextp_ = 21;
};

// Random version-4 GUID text from the bound random state, lower-case "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
std::string NewGuidText();

}  // namespace engine
