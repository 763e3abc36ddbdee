/*
 * Checks the values a keyframe curve returns on, between and outside its keys, and how the key
 * list behaves when edited. Evaluation blends the two keys around a time using their tangents and,
 * where switched on, their weights; times outside the keys are first mapped by the wrap mode for
 * that side. Expected values are worked out by hand from simple ramps. Keys stay sorted by time,
 * and no two may share one.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "engine/math/AnimationCurve.h"

using engine::AnimationCurve;
using engine::Keyframe;
using engine::WeightedMode;
using engine::WrapMode;

TEST(AnimationCurveTest, EvaluatesKeysAndBetween) {
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(linear.Evaluate(0), 0.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(2), 4.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(1.5f), 3.0f);

    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);  // 3t^2 - 2t^3

    // Three flat keys: 0 at 0, 0 at 0.8, 1 at 1.
    const AnimationCurve blend({Keyframe(0, 0), Keyframe(0.8f, 0), Keyframe(1, 1)});
    EXPECT_FLOAT_EQ(blend.Evaluate(0.4f), 0.0f);
    EXPECT_FLOAT_EQ(blend.Evaluate(0.8f), 0.0f);
    // 0.9 lies halfway between the keys at 0.8 and 1, and flat tangents at both ends make the
    // blend symmetric, so the value is 0.5.
    EXPECT_NEAR(blend.Evaluate(0.9f), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(blend.Evaluate(1.0f), 1.0f);

    // An empty curve gives 0 instead of failing, and a curve with one key gives that key's value
    // at any time, even before it.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve({Keyframe(1, 7)}).Evaluate(-5), 7.0f);
    EXPECT_FLOAT_EQ(AnimationCurve::Constant(0, 1, 3).Evaluate(0.3f), 3.0f);
}

TEST(AnimationCurveTest, WrapModesOutsideTheKeys) {
    struct Case {
        WrapMode mode;
        float t;
        float expected;
    };
    // Ramp 0 -> 1 over 1 .. 3 (slope 0.5).
    const Case after[] = {
        {WrapMode::Default, 4, 1},      {WrapMode::Clamp, 4, 1},      {WrapMode::Once, 10, 1},
        {WrapMode::ClampForever, 4, 1}, {WrapMode::Loop, 4, 0.5f},    {WrapMode::Loop, 5, 0},
        {WrapMode::PingPong, 4, 0.5f},  {WrapMode::PingPong, 3.5f, 0.75f}, {WrapMode::PingPong, 5, 0},
    };
    // The keys span 2 units. Loop at 4 is 3 past the first key, which wraps to 1 past it, time 2,
    // value 0.5; at 5 it lands on the first key and gives 0, not 1. PingPong at 3.5 turns back to
    // 2.5 and gives 0.75. The other side is clamped so that only the mode under test can matter.
    for (const Case& c : after) {
        AnimationCurve curve = AnimationCurve::Linear(1, 0, 3, 1);
        curve.postWrapMode = c.mode;
        curve.preWrapMode = WrapMode::Clamp;
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-6f) << static_cast<int>(c.mode) << " at " << c.t;
    }
    const Case before[] = {
        {WrapMode::Clamp, 0, 0},   {WrapMode::Default, -9, 0},   {WrapMode::ClampForever, 0, 0},
        {WrapMode::Loop, 0, 0.5f}, {WrapMode::Loop, 0.5f, 0.75f}, {WrapMode::PingPong, 0, 0.5f},
        {WrapMode::PingPong, -1, 1},
    };
    // Before the keys the mapping runs backwards: Loop at 0.5 moves up one span to 2.5, giving
    // 0.75, while PingPong at -1 mirrors around 1 to time 3, giving 1.
    for (const Case& c : before) {
        AnimationCurve curve = AnimationCurve::Linear(1, 0, 3, 1);
        curve.preWrapMode = c.mode;
        curve.postWrapMode = WrapMode::Clamp;
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-6f) << static_cast<int>(c.mode) << " at " << c.t;
    }
    // The numeric values are fixed, so reordering the enumerators would fail here.
    EXPECT_EQ(static_cast<int>(WrapMode::Once), 1);
    EXPECT_EQ(static_cast<int>(WrapMode::ClampForever), 8);
}

TEST(AnimationCurveTest, InfiniteTangentSteps) {
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite out-tangent makes the segment hold the left key's value right up to the next
    // key, where it jumps, with no blending that could yield NaN.
    const AnimationCurve step({Keyframe(0, 1, 0, inf), Keyframe(1, 5, 0, 0)});
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurveTest, WeightsOfOneThirdMatchTheUnweightedCurve) {
    Keyframe a(0, 0, 0, 2);
    Keyframe b(1, 1, -1, 0);
    const AnimationCurve plain({a, b});
    a.weightedMode = WeightedMode::Out;
    b.weightedMode = WeightedMode::In;
    const AnimationCurve weighted({a, b});
    // Only the modes were changed; the weights keep their defaults. A weight of one third puts the
    // Bezier handles where the plain cubic has them, so the two curves must agree.
    for (float t : {0.1f, 0.3f, 0.5f, 0.77f}) EXPECT_NEAR(weighted.Evaluate(t), plain.Evaluate(t), 1e-5f) << t;
    // A heavier out-weight pulls the start further along its tangent.
    a.outWeight = 0.9f;
    EXPECT_GT(AnimationCurve({a, b}).Evaluate(0.3f), plain.Evaluate(0.3f));
}

TEST(AnimationCurveTest, KeyEditing) {
    AnimationCurve curve;
    // AddKey returns the index where the key ends up: time 0 goes in front of time 1 and so also
    // gets 0. A time already taken returns -1 and leaves the old key as it was.
    EXPECT_EQ(curve.AddKey(1, 10), 0);
    EXPECT_EQ(curve.AddKey(0, 5), 0);
    EXPECT_EQ(curve.AddKey(2, 20), 2);
    EXPECT_EQ(curve.AddKey(1, 99), -1);
    EXPECT_EQ(curve.length(), 3);
    EXPECT_FLOAT_EQ(curve[1].value, 10.0f);
    // Moving a key may change its index: times 0, 1, 2 become 1, 2, 3, and the moved key is now at
    // 2.
    EXPECT_EQ(curve.MoveKey(0, Keyframe(3, 30)), 2);
    EXPECT_FLOAT_EQ(curve.keys().front().time, 1.0f);
    EXPECT_EQ(curve.MoveKey(0, Keyframe(2, 0)), -1);
    curve.RemoveKey(0);
    // Two keys are left after one removal, so the refused move above did not drop the key it was
    // asked to move.
    EXPECT_EQ(curve.length(), 2);
    EXPECT_THROW(curve.RemoveKey(5), std::out_of_range);
    EXPECT_THROW(curve[7], std::out_of_range);
    // Keys handed over in any order come out sorted.
    EXPECT_FLOAT_EQ(AnimationCurve({Keyframe(2, 1), Keyframe(0, 3)}).keys().front().time, 0.0f);
}
