/*
 * Checks the interpolation helpers as pure functions, with no engine context. The array blends
 * share one rule: the whole part of t selects a neighbouring pair, the fraction blends between the
 * two, and values outside the array clamp to its ends. InverseLerp goes the other way, from a
 * value to a fraction, by reducing vectors to component means.
 */
#include "toolkit/tools/LerpTools.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using engine::Color;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using HalvernTools::LerpTools;

// Compares channel by channel with a small tolerance, so a failure names the channel that is off.
void ExpectColor(const Color& got, const Color& want) {
  EXPECT_NEAR(got.r, want.r, 1e-4f);
  EXPECT_NEAR(got.g, want.g, 1e-4f);
  EXPECT_NEAR(got.b, want.b, 1e-4f);
  EXPECT_NEAR(got.a, want.a, 1e-4f);
}

TEST(LerpToolsTest, InverseLerpUsesComponentMeansAndMirrorsAboveTheTop) {
  const Vector3 zero(0, 0, 0), three(3, 3, 3);
  EXPECT_NEAR(LerpTools::InverseLerp(zero, three, Vector3(1, 1, 1)), 1.0f / 3, 1e-6f);
  // The mean 4 lies 1 above the top, 3, and is mirrored to 2, which gives 2/3 and not 1.
  EXPECT_NEAR(LerpTools::InverseLerp(zero, three, Vector3(4, 4, 4)), 2.0f / 3, 1e-6f);
  // The mean of (3, 0, 0) is 1, so the result equals that of (1, 1, 1): direction plays no part.
  EXPECT_NEAR(LerpTools::InverseLerp(zero, three, Vector3(3, 0, 0)), 1.0f / 3, 1e-6f);
  EXPECT_EQ(LerpTools::InverseLerp(zero, three, Vector3(-5, -5, -5)), 0.0f);
  // Equal ends leave no range to divide by, and the result is 0.
  EXPECT_EQ(LerpTools::InverseLerp(three, three, Vector3(1, 1, 1)), 0.0f);
  // Reversed ends: above both is mirrored below the larger one, then clamped.
  EXPECT_NEAR(LerpTools::InverseLerp(three, zero, Vector3(1, 1, 1)), 2.0f / 3, 1e-6f);
}

TEST(LerpToolsTest, ArrayBlendsClampToTheEnds) {
  const std::vector<Color> rgb{Color::red(), Color::green(), Color::blue()};
  struct Case {
    float t;
    Color want;
  };
  // With three colours t runs from 0 to 2. At 1.5 the pair is green and blue, each taking half. -1
  // and 7 lie outside and give the first and last colour.
  const Case cases[] = {
      {0.5f, Color(0.5f, 0.5f, 0, 1)}, {0, Color::red()}, {-1, Color::red()},
      {2, Color::blue()},              {7, Color::blue()}, {1.5f, Color(0, 0.5f, 0.5f, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    ExpectColor(LerpTools::ColorLerpArray(rgb, c.t), c.want);
  }

  const std::vector<Vector3> points{Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(10, 10, 0)};
  EXPECT_EQ(LerpTools::Vector3LerpArray(points, 1.5f), Vector3(10, 5, 0));
  EXPECT_EQ(LerpTools::Vector2LerpArray(std::vector<Vector2>{Vector2(0, 0), Vector2(2, 4)}, 0.25f), Vector2(0.5f, 1));
  // Index 1 holds 10 and index 2 holds 30, so halfway between them is 20.
  EXPECT_NEAR(LerpTools::Vector2LerpArray(std::vector<float>{0, 10, 30}, 1.5f), 20.0f, 1e-4f);
  EXPECT_NEAR(LerpTools::Vector2LerpArray(std::vector<float>{0, 10, 30}, 99.0f), 30.0f, 1e-3f);

  const Quaternion q = LerpTools::RotationLerpArray(
      std::vector<Quaternion>{Quaternion::identity(), Quaternion::Euler(0, 90, 0)}, 0.5f);
  // Measured as an angle between rotations, so two quaternions with opposite signs for the same
  // rotation would still match.
  EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Euler(0, 45, 0)), 0.0f, 0.1f);
}

TEST(LerpToolsTest, ShortArraysDoNotReadPastTheEnd) {
  // A single element has no neighbour to blend with and is returned as it is, whatever t says. An
  // empty array has nothing to return and throws.
  EXPECT_EQ(LerpTools::Vector2LerpArray(std::vector<float>{4}, 0.7f), 4.0f);
  EXPECT_THROW(LerpTools::ColorLerpArray({}, 0.5f), std::invalid_argument);
}

}  // namespace
