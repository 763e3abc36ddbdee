/*
 * Fixes the tolerances and edge cases of Vector2, Vector3 and Vector4, along with the damped
 * motion that Vector3 and Mathf offer. Two comparisons are in play: operator== accepts a tiny
 * distance, while Equals wants identical components and so suits results that must come back
 * untouched. Degenerate input such as zero vectors, a zero normal or opposite directions has a
 * defined answer rather than NaN. Smooth damping carries state between calls, through a velocity
 * the caller owns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

using engine::Mathf;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

TEST(VectorTest, NormalizeGivesZeroAtOrBelowTheThreshold) {
    // A length of exactly the threshold still counts as zero; 1.2e-5 below is enough to get a unit
    // vector.
    EXPECT_TRUE(Vector3(1e-5f, 0, 0).normalized().Equals(Vector3::zero()));
    EXPECT_TRUE(Vector3(0, 0, -1e-6f).normalized().Equals(Vector3::zero()));
    EXPECT_NEAR(Vector3(1.2e-5f, 0, 0).normalized().x, 1.0f, 1e-6f);
    EXPECT_NEAR(Vector3(3, 0, 4).normalized().magnitude(), 1.0f, 1e-6f);
    EXPECT_TRUE(Vector2(1e-5f, 0).normalized().Equals(Vector2::zero()));
    EXPECT_TRUE(Vector4(0, 1e-5f, 0, 0).normalized().Equals(Vector4::zero()));

    Vector3 v(0, 5, 0);
    // Normalize works in place, unlike normalized(), which leaves its object alone and returns the
    // result.
    v.Normalize();
    EXPECT_TRUE(v.Equals(Vector3::up()));
}

TEST(VectorTest, EqualityUsesTheSquaredDistanceThreshold) {
    // sqrt(9.99999944e-11) is about 9.99999972e-6.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000009f));
    // 1.1e-5 squared is 1.21e-10, above the limit of 9.99999944e-11; 9.9e-6 squared is 9.8e-11,
    // below it.
    EXPECT_FALSE(Vector3(0, 0, 0) == Vector3(0, 0, 1.1e-5f));
    EXPECT_TRUE(Vector3(0, 0, 0) == Vector3(0, 0, 9.9e-6f));
    EXPECT_TRUE(Vector3(0, 0, 0) != Vector3(0, 0, 1.1e-5f));
    EXPECT_TRUE(Vector2(0, 0) == Vector2(9.9e-6f, 0));
    EXPECT_FALSE(Vector2(0, 0) == Vector2(1.1e-5f, 0));
    // Equals has no tolerance, so even 1e-7 makes a difference.
    EXPECT_FALSE(Vector3(0, 0, 0).Equals(Vector3(0, 0, 1e-7f)));
}

TEST(VectorTest, AngleIsZeroWhenTheLengthProductIsTiny) {
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.0f);
    // Product of lengths 1e-16 is below 1e-15.
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3(1e-8f, 0, 0), Vector3(0, 1e-8f, 0)), 0.0f);
    // Product 1e-14 is above: a real right angle.
    EXPECT_NEAR(Vector3::Angle(Vector3(1e-7f, 0, 0), Vector3(0, 1e-7f, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::back()), 180.0f, 1e-4f);
    EXPECT_NEAR(Vector2::Angle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
}

TEST(VectorTest, SignedAngleFollowsTheAxis) {
    // Left-handed: turning forward toward right is positive about up.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90.0f, 1e-4f);
}

TEST(VectorTest, LerpClampsAndUnclampedDoesNot) {
    const Vector3 a(0, 0, 0), b(10, -10, 2);
    // A clamped fraction must land on the end itself, so the exact Equals is used.
    EXPECT_TRUE(Vector3::Lerp(a, b, 1.5f).Equals(b));
    EXPECT_TRUE(Vector3::Lerp(a, b, -1.0f).Equals(a));
    EXPECT_TRUE(Vector3::Lerp(a, b, 0.5f) == Vector3(5, -5, 1));
    EXPECT_TRUE(Vector3::LerpUnclamped(a, b, 2.0f) == Vector3(20, -20, 4));
    EXPECT_TRUE(Vector2::Lerp(Vector2(0, 0), Vector2(2, 2), 3.0f).Equals(Vector2(2, 2)));
}

TEST(VectorTest, SlerpTurnsTheDirectionAndLerpsTheLength) {
    // Length and direction are blended apart: (2 + 4) / 2 = 3 long, and half of the 90 degrees
    // between x and z. A plain lerp would give (1, 0, 2), only about 2.24 long.
    const Vector3 half = Vector3::Slerp(Vector3(2, 0, 0), Vector3(0, 0, 4), 0.5f);
    EXPECT_NEAR(half.magnitude(), 3.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(half, Vector3::right()), 45.0f, 1e-3f);
    EXPECT_NEAR(half.y, 0.0f, 1e-6f);
    EXPECT_TRUE(Vector3::Slerp(Vector3(2, 0, 0), Vector3(0, 0, 4), 2.0f) == Vector3(0, 0, 4));

    // Opposite directions still turn through a half circle at the given fraction.
    const Vector3 opposite = Vector3::Slerp(Vector3::forward(), Vector3::back(), 0.5f);
    EXPECT_NEAR(opposite.magnitude(), 1.0f, 1e-5f);
    // Opposite vectors span no single plane, so the turn may go through any perpendicular; only
    // the angle is checked.
    EXPECT_NEAR(Vector3::Angle(opposite, Vector3::forward()), 90.0f, 1e-3f);
    EXPECT_TRUE(Vector3::Slerp(Vector3::forward(), Vector3::back(), 1.0f) == Vector3::back());

    // A zero end has no direction: plain lerp.
    EXPECT_TRUE(Vector3::Slerp(Vector3::zero(), Vector3(0, 4, 0), 0.25f) == Vector3(0, 1, 0));
    EXPECT_TRUE(Vector3::Slerp(Vector3::up(), Vector3::up() * 3.0f, 0.5f) == Vector3(0, 2, 0));
}

TEST(VectorTest, ProjectionsReflectionAndClamp) {
    EXPECT_TRUE(Vector3::ProjectOnPlane(Vector3(1, 2, 3), Vector3::up()) == Vector3(1, 0, 3));
    EXPECT_TRUE(Vector3::ProjectOnPlane(Vector3(1, 2, 3), Vector3::zero()).Equals(Vector3(1, 2, 3)));
    // The length of the second vector cancels out: 2 * 5 / 25 * 5 = 2.
    EXPECT_TRUE(Vector3::Project(Vector3(1, 2, 3), Vector3(0, 5, 0)) == Vector3(0, 2, 0));
    EXPECT_TRUE(Vector3::Project(Vector3(1, 2, 3), Vector3::zero()).Equals(Vector3::zero()));
    // Only the part along the normal flips: y goes from -1 to 1.
    EXPECT_TRUE(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up()) == Vector3(1, 1, 0));
    EXPECT_TRUE(Vector3::ClampMagnitude(Vector3(0, 0, 10), 2.0f) == Vector3(0, 0, 2));
    EXPECT_TRUE(Vector3::ClampMagnitude(Vector3(0, 0, 1), 2.0f).Equals(Vector3(0, 0, 1)));
    EXPECT_TRUE(Vector3::MoveTowards(Vector3::zero(), Vector3(10, 0, 0), 3.0f) == Vector3(3, 0, 0));
    EXPECT_TRUE(Vector3::MoveTowards(Vector3::zero(), Vector3(1, 0, 0), 3.0f).Equals(Vector3(1, 0, 0)));
    EXPECT_TRUE(Vector3::Cross(Vector3::up(), Vector3::forward()).Equals(Vector3::right()));
    EXPECT_TRUE(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)).Equals(Vector3(2, 6, 12)));
    EXPECT_TRUE(Vector3::Min(Vector3(1, 5, 3), Vector3(2, 3, 4)).Equals(Vector3(1, 3, 3)));
    EXPECT_TRUE(Vector3::Max(Vector3(1, 5, 3), Vector3(2, 3, 4)).Equals(Vector3(2, 5, 4)));
}

TEST(VectorTest, SmoothDampStepWithoutVelocityKeepsTheKnownFraction) {
    const float dt = 0.02f, smoothTime = 0.3f;
    const float x = 2.0f * dt / smoothTime;
    // Fraction of the distance left after one step of a critically damped spring that starts at
    // rest: (1 + x) / e^x, with the polynomial standing in for e^x. Here x is about 0.1333, the
    // divisor about 1.1424, and about 0.992 of the way remains.
    const float keep = (1 + x) / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 velocity = Vector3::zero();
    const Vector3 goal(10, 0, -4);
    // velocity is read and written by the call, so it has to start at zero for the formula above
    // to hold; an infinite maximum means no speed limit.
    const Vector3 out = Vector3::SmoothDamp(Vector3::zero(), goal, velocity, smoothTime, Mathf::Infinity, dt);
    EXPECT_NEAR((goal - out).magnitude(), goal.magnitude() * keep, 1e-4f);

    float v = 0.0f;
    EXPECT_NEAR(Mathf::SmoothDamp(0.0f, 10.0f, v, smoothTime, Mathf::Infinity, dt), 10.0f * (1 - keep), 1e-4f);
    // Many steps settle on the goal without passing it.
    float p = 0.0f;
    // The call above left its velocity in v.
    v = 0.0f;
    // 500 steps of 0.02 s make 10 s, a hundred times the smoothing time.
    for (int i = 0; i < 500; ++i) {
        p = Mathf::SmoothDamp(p, 1.0f, v, 0.1f, Mathf::Infinity, dt);
        ASSERT_LE(p, 1.0f);
    }
    EXPECT_NEAR(p, 1.0f, 1e-4f);
}

TEST(VectorTest, IndexingAndConversions) {
    Vector3 v(1, 2, 3);
    v[1] = 7;
    EXPECT_FLOAT_EQ(v[1], 7.0f);
    EXPECT_THROW(v[3], std::out_of_range);
    // A negative index is refused too, not only one past the end.
    EXPECT_THROW(Vector2()[-1], std::out_of_range);
    EXPECT_THROW(Vector4()[4], std::out_of_range);
    EXPECT_TRUE(Vector3(Vector2(1, 2)).Equals(Vector3(1, 2, 0)));
    EXPECT_TRUE(engine::ToVector2(Vector3(1, 2, 3)).Equals(Vector2(1, 2)));
    EXPECT_TRUE(engine::ToVector3(Vector4(1, 2, 3, 4)).Equals(Vector3(1, 2, 3)));
    EXPECT_TRUE((-Vector3(1, -2, 3)).Equals(Vector3(-1, 2, -3)));
    EXPECT_TRUE((2.0f * Vector3(1, 2, 3) / 2.0f).Equals(Vector3(1, 2, 3)));
}
