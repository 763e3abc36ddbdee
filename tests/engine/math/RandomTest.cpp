/*
 * Exercises the shared Random generator, the GUID text drawn from it, and the separate
 * SeededRandom. Random works through static calls on whichever RandomState is bound, so the
 * fixture binds one of its own before a test and unbinds it after. Seeding the bound state fixes
 * the sequence that follows, which lets the tests compare runs exactly. SeededRandom keeps its
 * state in the object and needs no binding.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/math/Random.h"

using engine::Random;
using engine::RandomState;
using engine::SeededRandom;

namespace {

// Binds its own state for the test and restores the default afterwards.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { Random::Bind(&state_); }
    // Bind was handed the address of state_, which dies with the fixture, so it must not stay
    // bound.
    void TearDown() override { Random::Bind(nullptr); }
    RandomState state_{123};
};

}  // namespace

TEST_F(RandomTest, SameSeedSameSequence) {
    Random::InitState(42);
    std::vector<float> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::value());
    Random::InitState(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::value(), first[i]);
    Random::InitState(43);
    EXPECT_NE(Random::value(), first[0]);
}

TEST_F(RandomTest, BoundStatesAreIndependent) {
    RandomState other(42);
    Random::InitState(42);
    const float a = Random::value();
    Random::Bind(&other);
    EXPECT_EQ(Random::value(), a);  // the other state had not moved
    EXPECT_EQ(&Random::Current(), &other);
    Random::Bind(&state_);
    EXPECT_EQ(&Random::Current(), &state_);
    Random::Bind(nullptr);
    EXPECT_NE(&Random::Current(), &state_);
}

TEST_F(RandomTest, RangeEndsAreIncluded) {
    // Next output is s3 ^ (s3 >> 19) when s0 is 0: all 23 low bits set gives 1, none gives 0.
    state_ = RandomState();
    state_.s0 = 0;
    // 0x7FFFF0 >> 19 is 0xF, and the XOR fills the four clear low bits to give 0x7FFFFF.
    state_.s3 = 0x7FFFF0u;
    EXPECT_EQ(Random::Range(2.0f, 5.0f), 5.0f);
    // The previous draw changed the state, so both words are set again.
    state_.s0 = 0;
    state_.s3 = 0x7FFFF0u;
    EXPECT_EQ(Random::value(), 1.0f);
    state_.s0 = 0;
    state_.s3 = 0;
    EXPECT_EQ(Random::Range(2.0f, 5.0f), 2.0f);

    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        const int n = Random::Range(0, 10);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 10);
        seen.insert(n);
        const int r = Random::Range(5, 2);  // reversed: (2, 5]
        ASSERT_GT(r, 2);
        ASSERT_LE(r, 5);
    }
    // Missing one of ten values in 2000 draws is practically impossible, and the fixed seed makes
    // the outcome the same on each run.
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(Random::Range(3, 3), 3);
    // The span is 4294967295, which does not fit in int, and the upper end stays excluded.
    EXPECT_EQ(Random::Range(-2147483647 - 1, 2147483647) <= 2147483646, true);
}

TEST_F(RandomTest, GeometricDraws) {
    Random::InitState(1);
    for (int i = 0; i < 200; ++i) {
        ASSERT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f);
        ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
        ASSERT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
        const engine::Quaternion q = Random::rotation();
        ASSERT_NEAR(engine::Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
}

TEST_F(RandomTest, GuidText) {
    Random::InitState(5);
    const std::string g = engine::NewGuidText();
    ASSERT_EQ(g.size(), 36u);
    for (std::size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(g[i], '-');
    // Index 14 holds the version digit of a random GUID and index 19 the variant, whose top bits
    // 10 allow only 8, 9, a or b.
    EXPECT_EQ(g[14], '4');
    EXPECT_NE(std::string("89ab").find(g[19]), std::string::npos);
    for (char c : g) EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << g;
    EXPECT_NE(engine::NewGuidText(), g);
    Random::InitState(5);
    EXPECT_EQ(engine::NewGuidText(), g);
}

TEST(SeededRandomTest, ReproducibleAndInRange) {
    SeededRandom a(2024), b(2024);
    for (int i = 0; i < 50; ++i) {
        const int n = a.Next(7);
        EXPECT_EQ(n, b.Next(7));
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 7);
        const int m = a.Next(-3, 3);
        // b repeats the call with its result dropped, to stay in step with a for the next
        // comparison.
        b.Next(-3, 3);
        ASSERT_GE(m, -3);
        ASSERT_LT(m, 3);
        const double d = a.NextDouble();
        b.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
    // The well-known first draws of the seeded subtractive generator.
    EXPECT_EQ(SeededRandom(0).Next(), 1559595546);
    EXPECT_EQ(SeededRandom(-2147483647 - 1).Next(0), 0);
    EXPECT_GE(SeededRandom(1).Next(-2147483647 - 1, 2147483647), -2147483647 - 1);
    EXPECT_THROW(SeededRandom(1).Next(-1), std::invalid_argument);
    EXPECT_THROW(SeededRandom(1).Next(5, 4), std::invalid_argument);
}
