#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Quaternion.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// Angles compared on the circle, so 359.9999 and 0 agree.
void ExpectAngleNear(float actual, float expected, float tolerance) {
    float d = std::fmod(std::fabs(actual - expected), 360.0f);
    if (d > 180.0f) d = 360.0f - d;
    EXPECT_LE(d, tolerance) << actual << " vs " << expected;
}

// == tells q from -q; these checks are about the rotation.
bool SameRotation(const Quaternion& a, const Quaternion& b) { return Quaternion::Angle(a, b) == 0.0f; }

// Angle in double: float acos cannot resolve thousandths of a degree.
double PreciseAngle(const Vector3& a, const Vector3& b) {
    const double cx = double(a.y) * b.z - double(a.z) * b.y;
    const double cy = double(a.z) * b.x - double(a.x) * b.z;
    const double cz = double(a.x) * b.y - double(a.y) * b.x;
    const double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot) * 180.0 / 3.14159265358979323846;
}

}  // namespace

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    const Quaternion q = Quaternion::Euler(30, 40, 50);
    const Quaternion composed = Quaternion::Euler(0, 40, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 50);
    EXPECT_TRUE(q == composed);
    // Left-handed: +90 about y turns forward to right, +90 about x turns forward to down.
    EXPECT_TRUE(Quaternion::Euler(0, 90, 0) * Vector3::forward() == Vector3::right());
    EXPECT_TRUE(Quaternion::Euler(90, 0, 0) * Vector3::forward() == Vector3::down());
    EXPECT_TRUE(Quaternion::Euler(0, 0, 90) * Vector3::right() == Vector3::up());
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
    struct Case {
        Vector3 in;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{45, 180, 0}, {45, 180, 0}},
        {{89, 45, 10}, {89, 45, 10}},
        {{0, 370, 0}, {0, 10, 0}},
        {{120, 0, 0}, {60, 180, 180}},  // same rotation, x folded into -90..90
        {{90, 30, 0}, {90, 30, 0}},     // looking straight down
        {{-90, 30, 0}, {270, 30, 0}},   // looking straight up
        {{90, 0, 0}, {90, 0, 0}},
        {{270, 200, 0}, {270, 200, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        ExpectAngleNear(e.x, c.expected.x, 2e-3f);
        ExpectAngleNear(e.y, c.expected.y, 2e-3f);
        ExpectAngleNear(e.z, c.expected.z, 2e-3f);
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), Quaternion::Euler(c.in))) << c.in.x << "," << c.in.y << "," << c.in.z;
    }
}

TEST(QuaternionTest, EulerAnglesAtThePoleKeepTheRotation) {
    // At the pole y and z turn about the same axis: z comes back as 0 and y carries both.
    for (const Vector3 in : {Vector3(90, 30, 20), Vector3(-90, 30, 20), Vector3(90, -170, 95)}) {
        const Vector3 e = Quaternion::Euler(in).eulerAngles();
        ExpectAngleNear(e.z, 0.0f, 1e-3f);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), Quaternion::Euler(in)));
        const Vector3 v(0.3f, -0.5f, 0.8f);
        EXPECT_LT((Quaternion::Euler(e) * v - Quaternion::Euler(in) * v).magnitude(), 1e-4f);
    }
}

TEST(QuaternionTest, LookRotation) {
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero()).Equals(Quaternion::identity()));
    EXPECT_TRUE(Quaternion::LookRotation(Vector3(1e-6f, 0, 0)).Equals(Quaternion::identity()));

    const Quaternion right = Quaternion::LookRotation(Vector3(5, 0, 0));
    EXPECT_TRUE(right * Vector3::forward() == Vector3::right());
    EXPECT_TRUE(right * Vector3::up() == Vector3::up());
    ExpectAngleNear(right.eulerAngles().y, 90.0f, 1e-3f);

    // Straight up has no twist from the up vector: the shortest turn from forward.
    const Quaternion up = Quaternion::LookRotation(Vector3::up());
    EXPECT_TRUE(up * Vector3::forward() == Vector3::up());
    EXPECT_TRUE(up * Vector3::up() == Vector3::back());
    ExpectAngleNear(up.eulerAngles().x, 270.0f, 1e-3f);
    const Quaternion down = Quaternion::LookRotation(Vector3::down());
    EXPECT_TRUE(down * Vector3::forward() == Vector3::down());

    const Vector3 dir = Vector3(1, 2, -3).normalized();
    const Quaternion q = Quaternion::LookRotation(dir, Vector3::up());
    EXPECT_TRUE(q * Vector3::forward() == dir);
    EXPECT_NEAR(Vector3::Dot(q * Vector3::right(), Vector3::up()), 0.0f, 1e-6f);
}

TEST(QuaternionTest, AngleAndEqualityThresholds) {
    EXPECT_FLOAT_EQ(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f);
    // q and -q are one rotation.
    const Quaternion q = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion(-q.x, -q.y, -q.z, -q.w)), 0.0f, 1e-4f);
    // |dot| = cos(0.05 deg) = 0.99999990 counts as equal; cos(0.2 deg) = 0.9999985 does not.
    EXPECT_FLOAT_EQ(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 0.1f, 0)), 0.0f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 0.4f, 0)), 0.4f, 0.02f);
    EXPECT_TRUE(Quaternion::identity() == Quaternion::Euler(0, 0.1f, 0));
    EXPECT_FALSE(Quaternion::identity() == Quaternion::Euler(0, 0.4f, 0));
}

TEST(QuaternionTest, NormalizeAndZeroQuaternion) {
    EXPECT_TRUE(Quaternion(0, 0, 0, 0).normalized().Equals(Quaternion::identity()));
    const Quaternion n = Quaternion(0, 2, 0, 2).normalized();
    EXPECT_NEAR(Quaternion::Dot(n, n), 1.0f, 1e-6f);
    // The all-zero quaternion leaves a vector unchanged.
    const Vector3 v(1.5f, -2, 3);
    EXPECT_TRUE((Quaternion(0, 0, 0, 0) * v).Equals(v));
    // Nlerp toward it keeps the start rotation.
    const Quaternion r = Quaternion::Euler(10, 20, 30);
    EXPECT_TRUE(Quaternion::Lerp(r, Quaternion(0, 0, 0, 0), 0.02f) == r);
}

TEST(QuaternionTest, DirectionEulerCurveTurnsDiagonalVelocityBarely) {
    // A rotation from the direction's own components, applied to the velocity: the z and x turns cancel to first
    // order for a horizontal diagonal.
    const Vector3 v(1, 0, 1);
    const Vector3 u = v.normalized();
    const Quaternion r = Quaternion::Lerp(Quaternion::Euler(u.x, u.y, u.z), Quaternion(0, 0, 0, 0), 0.02f);
    const Vector3 turned = r * v;
    EXPECT_NEAR(PreciseAngle(v, turned), 0.0044, 0.0015);
    EXPECT_NEAR(turned.magnitude(), v.magnitude(), 1e-5f);
    // Along one axis only that axis turns, which leaves the velocity as it was.
    const Vector3 along(0, 0, 3);
    EXPECT_TRUE(Quaternion::Euler(along.normalized()) * along == along);
}

TEST(QuaternionTest, FromToAngleAxisAndInverse) {
    EXPECT_TRUE(Quaternion::FromToRotation(Vector3::forward(), Vector3::right()) * Vector3::forward() ==
                Vector3::right());
    ExpectAngleNear(Quaternion::FromToRotation(Vector3::forward(), Vector3::right()).eulerAngles().y, 90.0f, 1e-3f);
    const Quaternion flip = Quaternion::FromToRotation(Vector3::forward(), Vector3::back());
    EXPECT_TRUE(flip * Vector3::forward() == Vector3::back());
    EXPECT_TRUE(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()).Equals(Quaternion::identity()));

    const Quaternion a = Quaternion::AngleAxis(90, Vector3(0, 2, 0));
    EXPECT_TRUE(a == Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(Quaternion::AngleAxis(30, Vector3::zero()).Equals(Quaternion::identity()));
    float angle = 0;
    Vector3 axis;
    a.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 90.0f, 1e-3f);
    EXPECT_TRUE(axis == Vector3::up());

    const Quaternion q = Quaternion::Euler(10, 70, -20);
    EXPECT_TRUE(Quaternion::Inverse(q) * q == Quaternion::identity());
    EXPECT_TRUE(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)) == Vector3(1, 2, 3));
}

TEST(QuaternionTest, InterpolationAndRotateTowards) {
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(Quaternion::Slerp(a, b, 0.5f) == Quaternion::Euler(0, 45, 0));
    EXPECT_TRUE(Quaternion::Lerp(a, b, 2.0f) == b);
    EXPECT_TRUE(Quaternion::Slerp(a, b, -1.0f) == a);
    EXPECT_TRUE(Quaternion::SlerpUnclamped(a, b, 2.0f) == Quaternion::Euler(0, 180, 0));
    // The shorter arc is taken when the ends have opposite signs.
    const Quaternion negB(-b.x, -b.y, -b.z, -b.w);
    EXPECT_TRUE(Quaternion::Lerp(a, negB, 0.5f) == Quaternion::Euler(0, 45, 0));

    // 45 degrees per second over 0.02 s steps: half a circle in 4 s.
    Quaternion r = Quaternion::identity();
    const Quaternion goal = Quaternion::Euler(0, 180, 0);
    int steps = 0;
    while (Quaternion::Angle(r, goal) > 0.0f && steps < 1000) {
        r = Quaternion::RotateTowards(r, goal, 45.0f * 0.02f);
        ++steps;
    }
    EXPECT_NEAR(steps, 200, 1);
    EXPECT_TRUE(Quaternion::RotateTowards(goal, goal, 1.0f).Equals(goal));
}
