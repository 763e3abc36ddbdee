/*
 * Pins down the numeric edge cases of the scalar helpers in Mathf: rounding ties, saturating
 * conversion to integers, clamped interpolation, wrapped angles and the decibel floor. Calls go
 * straight to static members with literal inputs, and no state passes between the cases. EXPECT_EQ
 * marks results that must match exactly; the FLOAT_EQ and NEAR forms allow for rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"

using engine::Mathf;

TEST(MathfTest, SignAndRounding) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so it counts as non-negative; a sign-bit test would
    // give -1.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
    struct Case {
        float in;
        int round, floor, ceil;
    };
    // Ties round to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2.
    const Case cases[] = {
        {0.5f, 0, 0, 1}, {1.5f, 2, 1, 2}, {2.5f, 2, 2, 3}, {-0.5f, 0, -1, 0},
        {-1.5f, -2, -2, -1}, {2.4f, 2, 2, 3}, {-2.6f, -3, -3, -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.round) << c.in;
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
        EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << c.in;
    }
}

TEST(MathfTest, ToIntClampedNeverOverflows) {
    EXPECT_EQ(Mathf::ToIntClamped(3.9f), 3);
    EXPECT_EQ(Mathf::ToIntClamped(-3.9f), -3);
    // A plain cast of an out-of-range float is undefined behaviour, so the value saturates at the
    // int limit; NaN has no nearer end and gives 0.
    EXPECT_EQ(Mathf::ToIntClamped(1e10f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::ToIntClamped(-1e10f), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::ToIntClamped(Mathf::Infinity), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::ToIntClamped(std::numeric_limits<float>::quiet_NaN()), 0);
    // Double literals here, because float would round 2147483647 up to 2147483648.
    EXPECT_EQ(Mathf::ToIntClamped(2147483647.0), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::ToIntClamped(-2147483648.0), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::RoundToInt(3e9f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::ToInt64Clamped(1e30), std::numeric_limits<std::int64_t>::max());
}

TEST(MathfTest, InterpolationHelpers) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 5), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(0, 10, 15), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(0, 10, 2.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 1, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 1, 3), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(5, 0, 2), 3.0f);
}

TEST(MathfTest, AnglesWrap) {
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180.0f);
    // The delta is 20, half of it is 10, and 350 + 10 is left as 360 instead of being wrapped to
    // 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(7, 3), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(4, 3), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(1, 3), 1.0f);
}

TEST(MathfTest, ApproximatelyAndConstants) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon));
    EXPECT_EQ(Mathf::Rad2Deg, 57.29578f);
    EXPECT_NEAR(Mathf::Deg2Rad * Mathf::Rad2Deg, 1.0f, 1e-6f);
    EXPECT_GT(Mathf::Epsilon, 0.0f);
}

TEST(MathfTest, DecibelPair) {
    EXPECT_FLOAT_EQ(Mathf::LinearToDecibel(1.0f), 0.0f);
    EXPECT_NEAR(Mathf::LinearToDecibel(0.5f), -6.0206f, 1e-3f);
    EXPECT_FLOAT_EQ(Mathf::LinearToDecibel(0.0f), -80.0f);
    EXPECT_FLOAT_EQ(Mathf::LinearToDecibel(-1.0f), -80.0f);
    // 1e-6 would be -120 dB, so the -80 floor applies, as it does to zero and negatives, which
    // have no logarithm.
    EXPECT_FLOAT_EQ(Mathf::LinearToDecibel(1e-6f), -80.0f);
    EXPECT_FLOAT_EQ(Mathf::DecibelToLinear(0.0f), 1.0f);
    EXPECT_NEAR(Mathf::DecibelToLinear(Mathf::LinearToDecibel(0.25f)), 0.25f, 1e-6f);
    // Plain conversion would give 10^(-80/20) = 0.0001; the floor maps back to silence instead.
    EXPECT_FLOAT_EQ(Mathf::DecibelToLinear(-80.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Log10(1000.0f), 3.0f);
}
