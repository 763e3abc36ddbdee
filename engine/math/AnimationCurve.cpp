/*
 * Stores keyframes sorted by time and evaluates the curve between them. Evaluate first brings a
 * time outside the keys into range according to the wrap mode, or holds an end value;
 * EvaluateInside then finds the surrounding pair and picks a step, a weighted Bezier or a plain
 * Hermite segment. The binary searches rely on the sorting, so every change to the keys must keep
 * it.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Tests a shared bit, so a mode that combines In and Out matches either flag.
bool HasFlag(WeightedMode mode, WeightedMode flag) {
    return (static_cast<int>(mode) & static_cast<int>(flag)) != 0;
}

// Tangents are slopes per unit of time, so they are scaled by dt to suit s, which runs from 0 to
// 1. With flat tangents and keys (0, 0) and (2, 10), t = 1 gives s = 0.5 and the value 5.
float Hermite(const Keyframe& k0, const Keyframe& k1, float t) {
    const float dt = k1.time - k0.time;
    const float s = (t - k0.time) / dt;
    const float m0 = k0.outTangent * dt;
    const float m1 = k1.inTangent * dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * k0.value + (s3 - 2.0f * s2 + s) * m0 + (-2.0f * s3 + 3.0f * s2) * k1.value +
           (s3 - s2) * m1;
}

double Bezier(double p0, double p1, double p2, double p3, double u) {
    const double v = 1.0 - u;
    return v * v * v * p0 + 3.0 * v * v * u * p1 + 3.0 * v * u * u * p2 + u * u * u * p3;
}

// Weighted segment: a cubic Bezier in (time, value) whose inner control points sit at the weights' fractions of
// the segment along the tangents. Time is solved for the curve parameter by bisection (monotonic for weights 0..1).
float Weighted(const Keyframe& k0, const Keyframe& k1, float t) {
    const double dt = static_cast<double>(k1.time) - k0.time;
    // A side without a weight uses 1/3. With 1/3 on both sides time is linear in u, and the result
    // equals the Hermite form.
    const double w0 = HasFlag(k0.weightedMode, WeightedMode::Out) ? Mathf::Clamp(k0.outWeight, 0.0f, 1.0f) : 1.0 / 3.0;
    const double w1 = HasFlag(k1.weightedMode, WeightedMode::In) ? Mathf::Clamp(k1.inWeight, 0.0f, 1.0f) : 1.0 / 3.0;
    const double x = (static_cast<double>(t) - k0.time) / dt;
    const double y1 = k0.value + w0 * dt * k0.outTangent;
    const double y2 = k1.value - w1 * dt * k1.inTangent;
    double lo = 0.0, hi = 1.0, u = x;
    // Each pass halves the interval, so 60 passes narrow it to about 2^-60, beyond what the float
    // result can show.
    for (int i = 0; i < 60; ++i) {
        u = 0.5 * (lo + hi);
        if (Bezier(0.0, w0, 1.0 - w1, 1.0, u) < x) {
            lo = u;
        } else {
            hi = u;
        }
    }
    return static_cast<float>(Bezier(k0.value, y1, y2, k1.value, u));
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero below, so one key with the start value is made and valueEnd
    // is dropped.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    const float tangent = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, tangent), Keyframe(timeEnd, valueEnd, tangent, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, 0.0f), Keyframe(timeEnd, valueEnd, 0.0f, 0.0f)});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    // A stable sort keeps keys of equal time in their given order; unlike AddKey, this does not
    // refuse them.
    std::stable_sort(keys_.begin(), keys_.end(), ByTime);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), key, ByTime);
    if (it != keys_.end() && it->time == key.time) return -1;
    const auto inserted = keys_.insert(it, key);
    return static_cast<int>(inserted - keys_.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) return -1;
    // Checked before the erase, so a refused move leaves the curve unchanged.
    for (int i = 0; i < length(); ++i)
        if (i != index && keys_[i].time == key.time) return -1;
    keys_.erase(keys_.begin() + index);
    // The index can change: with keys at 0, 1 and 2, moving key 0 to time 1.5 returns 1.
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) throw std::out_of_range("Invalid keyframe index");
    keys_.erase(keys_.begin() + index);
}

const Keyframe& AnimationCurve::operator[](int index) const {
    if (index < 0 || index >= length()) throw std::out_of_range("Invalid keyframe index");
    return keys_[index];
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1 || std::isnan(time)) return keys_.front().value;
    const float first = keys_.front().time;
    const float last = keys_.back().time;
    const float span = last - first;
    if (time < first || time > last) {
        const WrapMode mode = time < first ? preWrapMode : postWrapMode;
        // A zero span or an infinite time cannot be wrapped and falls through to the end values.
        if (span > 0.0f && std::isfinite(time)) {
            if (mode == WrapMode::Loop) return EvaluateInside(first + Mathf::Repeat(time - first, span));
            if (mode == WrapMode::PingPong) return EvaluateInside(first + Mathf::PingPong(time - first, span));
        }
        // Every other mode holds the end value.
        return time < first ? keys_.front().value : keys_.back().value;
    }
    return EvaluateInside(time);
}

float AnimationCurve::EvaluateInside(float time) const {
    // First key strictly after time; the segment starts one before it.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    if (it == keys_.begin()) return keys_.front().value;
    // Reached when time equals the last key's time, as no key is later.
    if (it == keys_.end()) return keys_.back().value;
    const Keyframe& k0 = *(it - 1);
    const Keyframe& k1 = *it;
    if (!(k1.time > k0.time)) return k1.value;
    // An infinite tangent makes a step: k0's value holds until k1's time is reached.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    if (HasFlag(k0.weightedMode, WeightedMode::Out) || HasFlag(k1.weightedMode, WeightedMode::In))
        return Weighted(k0, k1, time);
    return Hermite(k0, k1, time);
}

}  // namespace engine
