#pragma once

#include <cstdint>
#include <limits>

namespace engine {

// Scalar helpers with the engine's float conventions (degrees, clamped lerps, Sign(0) == 1).
struct Mathf {
    static constexpr float PI = 3.14159274f;
    static constexpr float Deg2Rad = 0.0174532924f;
    static constexpr float Rad2Deg = 57.29578f;
    static constexpr float Epsilon = 1.40129846e-45f;  // smallest positive subnormal float
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static float Abs(float v);
    static int Abs(int v);
    static float Min(float a, float b);
    static float Max(float a, float b);
    static int Min(int a, int b);
    static int Max(int a, int b);
    static float Sqrt(float v);
    static float Pow(float v, float p);
    static float Exp(float v);
    static float Log(float v);
    static float Log10(float v);
    static float Sin(float radians);
    static float Cos(float radians);
    static float Tan(float radians);
    static float Asin(float v);
    static float Acos(float v);
    static float Atan(float v);
    static float Atan2(float y, float x);

    static float Clamp(float value, float min, float max);
    static int Clamp(int value, int min, int max);
    static float Clamp01(float value);

    static float Lerp(float a, float b, float t);  // t clamped to 0..1
    static float LerpUnclamped(float a, float b, float t);
    static float InverseLerp(float a, float b, float value);  // 0 when a == b
    static float LerpAngle(float a, float b, float t);
    static float MoveTowards(float current, float target, float maxDelta);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    static float DeltaAngle(float current, float target);  // in -180..180
    static float Repeat(float t, float length);
    static float PingPong(float t, float length);
    static float SmoothStep(float from, float to, float t);
    // Critically damped spring step; deltaTime is explicit because math knows no clock.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    static bool Approximately(float a, float b);
    static float Sign(float v);  // 1 for 0 and positive, -1 for negative

    // Rounding to even on ties, as the engine's Round does.
    static float Round(float v);
    static float Floor(float v);
    static float Ceil(float v);
    static int RoundToInt(float v);
    static int FloorToInt(float v);
    static int CeilToInt(float v);
    // Truncates toward zero; out of range saturates to the int limits and NaN gives 0 (never undefined).
    static int ToIntClamped(float v);
    static int ToIntClamped(double v);
    static std::int64_t ToInt64Clamped(double v);

    // 20 * log10(linear), never below -80 dB (0 and negatives give -80).
    static float LinearToDecibel(float linear);
    static float DecibelToLinear(float dB);

    static bool IsFinite(float v);
};

}  // namespace engine
