#pragma once

#include <vector>

namespace engine {

// How a curve continues before its first key and after its last. Once and Clamp share a value.
enum class WrapMode : int {
    Default = 0,
    Once = 1,
    Clamp = 1,
    Loop = 2,
    PingPong = 4,
    ClampForever = 8,
};

// Which of a key's tangent weights apply (In for the segment ending at it, Out for the one starting at it).
enum class WeightedMode : int {
    None = 0,
    In = 1,
    Out = 2,
    Both = 3,
};

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    float inWeight = 0.0f;
    float outWeight = 0.0f;
    WeightedMode weightedMode = WeightedMode::None;
    int tangentMode = 0;  // authoring data only; evaluation never reads it

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_), inWeight(1.0f / 3.0f), outWeight(1.0f / 3.0f) {}
    constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_), inWeight(1.0f / 3.0f),
          outWeight(1.0f / 3.0f) {}
    constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_, float inWeight_, float outWeight_)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_), inWeight(inWeight_),
          outWeight(outWeight_) {}

    bool operator==(const Keyframe&) const = default;
};

// Piecewise cubic curve over keys sorted by time. An infinite tangent makes its segment a step.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);  // sorted by time (stable)

    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    float Evaluate(float time) const;  // 0 without keys

    // Index of the new key, or -1 when a key already sits at that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Replaces the key at index and re-sorts; returns the key's new index, -1 when out of range or the time is taken.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);  // throws std::out_of_range
    void SetKeys(std::vector<Keyframe> keys);
    void ClearKeys() { keys_.clear(); }

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const;  // throws std::out_of_range

    WrapMode preWrapMode = WrapMode::ClampForever;
    WrapMode postWrapMode = WrapMode::ClampForever;

    bool operator==(const AnimationCurve&) const = default;

private:
    float EvaluateInside(float time) const;

    std::vector<Keyframe> keys_;
};

}  // namespace engine
