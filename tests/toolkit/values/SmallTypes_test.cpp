/*
 * Exercises small value types: a list without duplicates, float and int ranges, text chosen by
 * platform, enum descriptions, a yaw helper and a curve that can be stored as JSON. Most tests
 * walk a table of inputs and expected results, with the failing row printed through the streamed
 * message. The random and platform tests keep a CurrentContext alive in their scope while they
 * read values. The curve tests go from an engine curve to its named, serializable form, then to
 * JSON text and back, and check what survives each step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Context.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "tests/support/CurrentContext.h"
#include "toolkit/containers/UList.h"
#include "toolkit/tools/VectorUtili.h"
#include "toolkit/values/EnumUtility.h"
#include "toolkit/values/MinMax.h"
#include "toolkit/values/PlatformSpecificString.h"
#include "toolkit/values/SerializableAnimationCurve.h"

namespace smalltypes_test {

// The value 3 is left free so that a cast of 3 gives a Rank that no enumerator names.
enum class Rank { Low = 1, Mid = 2, High = 4 };
// The argument's value is unused; its type alone selects the table. The function lives in the
// namespace of the enum, where argument-dependent lookup can find it. Mid is left out on purpose
// to give a real member without a text.
constexpr auto EnumDescriptionTable(Rank) {
  return std::array{std::pair{Rank::Low, std::string_view("Low rank")},
                    std::pair{Rank::High, std::string_view("High rank")}};
}
// Has no EnumDescriptionTable overload, so a lookup on it must still compile and give nullopt.
enum class Plain { A, B };

}  // namespace smalltypes_test

namespace {

using HalvernTools::MinMaxFloat;
using HalvernTools::MinMaxInt;
using Tarnvale::Gameplay::SerializableAnimationCurve;

// Items keep their insertion order and a repeated Add leaves the list as it was. After "a" is
// removed, adding it again appends it, so the order turns from a, b into b, a.
TEST(UListTest, AddSkipsItemsAlreadyHeld) {
  HalvernTools::UList<std::string> list;
  list.Add("a");
  list.Add("b");
  list.Add("a");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.Remove("a"));
  EXPECT_FALSE(list.Remove("a"));
  list.Add("a");
  EXPECT_EQ(list, (HalvernTools::UList<std::string>{"b", "a"}));
}

TEST(MinMaxTest, FloatRange) {
  struct Case {
    MinMaxFloat range;
    float t;
    float inverse;
    float lerp;
  };
  // The columns are the range, t, InverseLerp(t) and Lerp(t). An empty range such as 2..2 gives 0
  // instead of dividing by zero. A reversed range works too: for 10..0 at 2.5, (2.5 - 10) / (0 -
  // 10) = 0.75. Lerp clamps t to 0..1 first, so 2.5 lands on max and -1 on min.
  for (const Case& c : {Case{{2, 2}, 5, 0, 2}, Case{{0, 10}, 15, 1, 10}, Case{{0, 10}, -1, 0, 0},
                        Case{{0, 10}, 2.5f, 0.25f, 10}, Case{{10, 0}, 2.5f, 0.75f, 0}}) {
    EXPECT_FLOAT_EQ(c.range.InverseLerp(c.t), c.inverse) << c.range.min << ".." << c.range.max << " at " << c.t;
    EXPECT_FLOAT_EQ(c.range.Lerp(c.t), c.lerp) << c.range.min << ".." << c.range.max;
  }
  EXPECT_FLOAT_EQ(MinMaxFloat(0, 10).Lerp(0.25f), 2.5f);
  // Distance is signed, max minus min: 1 - 3 = -2.
  EXPECT_FLOAT_EQ(MinMaxFloat(3, 1).Distance(), -2);
  // Works per component: min is 1 + 10 - 0.5 and max is 2 + 20 - 1.
  MinMaxFloat sum = MinMaxFloat(1, 2) + MinMaxFloat(10, 20) - std::pair{0.5f, 1.0f};
  EXPECT_FLOAT_EQ(sum.min, 10.5f);
  EXPECT_FLOAT_EQ(sum.max, 21.0f);
}

TEST(MinMaxTest, IntRange) {
  // 5.5 loses its fraction; it is not rounded to 6.
  EXPECT_EQ(MinMaxInt(0, 10).Lerp(0.55f), 5);
  EXPECT_EQ(MinMaxInt(0, 10).Lerp(2.0f), 10);
  EXPECT_EQ(MinMaxInt(0, -10).Lerp(0.55f), -5);  // toward zero, not down
  EXPECT_EQ(MinMaxInt(5, 2).Distance(), -3);
  // The sum must wrap around to the lowest int. Plain signed overflow is undefined in C++, so the
  // operator cannot rely on a bare int addition.
  MinMaxInt wrapped = MinMaxInt(std::numeric_limits<int>::max(), 0) + std::pair{1, -1};
  EXPECT_EQ(wrapped.min, std::numeric_limits<int>::min());
  EXPECT_EQ(wrapped.max, -1);
  EXPECT_EQ((MinMaxInt(1, 2) - MinMaxInt(1, 1)).max, 1);
}

// The int range excludes its max while the float range may return it, hence ASSERT_LT for one and
// ASSERT_LE for the other. With ten equally likely values, 2000 draws make a missing 0 practically
// impossible.
TEST(MinMaxTest, RandomStaysInRange) {
  test_support::CurrentContext run;
  bool sawMin = false;
  for (int i = 0; i < 2000; ++i) {
    int v = MinMaxInt(0, 10).Random();
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 10);
    sawMin |= v == 0;
    float f = MinMaxFloat(-1, 1).Random();
    ASSERT_GE(f, -1);
    ASSERT_LE(f, 1);
  }
  EXPECT_TRUE(sawMin);
}

TEST(PlatformSpecificStringTest, PicksTheTextOfThePlatform) {
  // Built once, before a context exists in this test, so the differing results below show that the
  // text is picked when it is read and not at construction.
  HalvernTools::PlatformSpecificString text("store-a", "store-i");
  // The second text serves ios and also linux, so it acts as the fallback for a platform other
  // than android.
  for (auto [platform, expected] : {std::pair{"android", "store-a"}, std::pair{"ios", "store-i"},
                                    std::pair{"linux", "store-i"}}) {
    engine::ContextOptions options = test_support::Quiet();
    options.platform = engine::PlatformFlags::FromName(platform);
    // Lives for one pass of the loop, so its platform is gone before the next pass sets up
    // another.
    test_support::CurrentContext run(options);
    EXPECT_EQ(text.Value(), expected) << platform;
    EXPECT_EQ(text.ToString(), expected) << platform;
  }
}

// The angle turns the second argument onto the first: forward onto right is 90 degrees, and right
// onto forward is 270 rather than -90, as results stay in 0 up to but not including 360.
TEST(VectorUtiliTest, YawOfTheTurnFromToOntoFrom) {
  EXPECT_NEAR(VectorUtili::CalculateAngle(engine::Vector3::right(), engine::Vector3::forward()), 90.0f, 1e-3f);
  EXPECT_NEAR(VectorUtili::CalculateAngle(engine::Vector3::forward(), engine::Vector3::right()), 270.0f, 1e-3f);
  EXPECT_NEAR(VectorUtili::CalculateAngle(engine::Vector3::back(), engine::Vector3::forward()), 180.0f, 1e-3f);
  float same = VectorUtili::CalculateAngle(engine::Vector3::forward(), engine::Vector3::forward());
  EXPECT_GE(same, 0.0f);
  EXPECT_LT(same, 360.0f);
  // Rounding may put a zero turn just above 0 or just below 360, so the distance to the nearer end
  // is measured.
  EXPECT_NEAR(std::min(same, 360.0f - same), 0.0f, 1e-3f);
}

TEST(EnumUtilityTest, DescriptionsFromTheTable) {
  using smalltypes_test::Plain;
  using smalltypes_test::Rank;
  EXPECT_EQ(EnumUtility::GetDescription(Rank::Low), "Low rank");
  EXPECT_EQ(EnumUtility::GetDescription(Rank::High), "High rank");
  EXPECT_EQ(EnumUtility::GetDescription(Rank::Mid), std::nullopt);            // member without a description
  EXPECT_EQ(EnumUtility::GetDescription(static_cast<Rank>(3)), std::nullopt);  // not a member
  EXPECT_EQ(EnumUtility::GetDescription(Plain::A), std::nullopt);              // no table at all
}

TEST(SerializableAnimationCurveTest, WrapModeNames) {
  using engine::WrapMode;
  // Once and Clamp share the number 1. Matching is case-sensitive, and an empty or unknown name
  // falls back to 0, the Default mode, without an error.
  for (auto [name, mode] : {std::pair{"Default", 0}, std::pair{"Clamp", 1}, std::pair{"Once", 1},
                            std::pair{"Loop", 2}, std::pair{"PingPong", 4}, std::pair{"ClampForever", 8},
                            std::pair{"", 0}, std::pair{"loop", 0}, std::pair{"Bounce", 0}}) {
    EXPECT_EQ(static_cast<int>(SerializableAnimationCurve::GetWrapMode(name)), mode) << name;
  }
  // The way back is not one to one: 1 reads as "Clamp", so the name "Once" is lost, and the
  // undefined 3 reads as "Default".
  for (auto [mode, name] : {std::pair{0, "Default"}, std::pair{1, "Clamp"}, std::pair{2, "Loop"},
                            std::pair{4, "PingPong"}, std::pair{8, "ClampForever"}, std::pair{3, "Default"}}) {
    EXPECT_EQ(SerializableAnimationCurve::GetWrapModeAsString(static_cast<WrapMode>(mode)), name) << mode;
  }
}

TEST(SerializableAnimationCurveTest, RoundTripThroughJson) {
  engine::Keyframe a(0.0f, 0.1f, 0.5f, 2.0f);
  // These two differ from their defaults so that the test can see them dropped: the serializable
  // copy still holds the tangent mode, but the rebuilt curve has neither.
  a.tangentMode = 3;
  a.inWeight = 0.7f;
  // JSON has no number for infinity, so this stepped tangent checks that the text form still
  // brings it back.
  engine::Keyframe b(1.5f, 1.0f, -1.0f, std::numeric_limits<float>::infinity());
  engine::Keyframe c(3.0f, 0.25f, 0.0f, 0.0f);
  engine::AnimationCurve curve({a, b, c});
  curve.preWrapMode = engine::WrapMode::Once;
  curve.postWrapMode = engine::WrapMode::PingPong;

  SerializableAnimationCurve copy(curve);
  EXPECT_EQ(copy.preWrapMode, "Clamp");
  EXPECT_EQ(copy.postWrapMode, "PingPong");
  ASSERT_EQ(copy.m_Keys.size(), 3u);
  EXPECT_EQ(copy.m_Keys[0].tangentMode, 3);

  SerializableAnimationCurve read = SerializableAnimationCurve::FromJson(copy.ToJson());
  engine::AnimationCurve back = read.ToCurve();
  ASSERT_EQ(back.length(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back[i].time, curve[i].time);
    EXPECT_EQ(back[i].value, curve[i].value);
    EXPECT_EQ(back[i].inTangent, curve[i].inTangent);
    EXPECT_EQ(back[i].outTangent, curve[i].outTangent);
    // Built keys carry no tangent mode and no weights.
    EXPECT_EQ(back[i].tangentMode, 0);
    EXPECT_EQ(back[i].inWeight, 0.0f);
    EXPECT_EQ(back[i].outWeight, 0.0f);
    EXPECT_EQ(back[i].weightedMode, engine::WeightedMode::None);
  }
  EXPECT_EQ(back.preWrapMode, engine::WrapMode::Clamp);
  EXPECT_EQ(back.postWrapMode, engine::WrapMode::PingPong);
  // Converting the same data twice must give curves that evaluate alike. The times -1 and 4 lie
  // outside the keys at 0 to 3, which brings both wrap modes into play.
  for (float t : {-1.0f, 0.0f, 0.7f, 1.5f, 2.2f, 4.0f}) EXPECT_FLOAT_EQ(back.Evaluate(t), read.ToCurve().Evaluate(t));
}

TEST(SerializableAnimationCurveTest, JsonForm) {
  SerializableAnimationCurve ramp(engine::AnimationCurve({engine::Keyframe(0, 0, 1, 1), engine::Keyframe(1, 1, 1, 1)}));
  ramp.postWrapMode = ramp.preWrapMode = "Clamp";
  // 0.1f is not exactly 0.1, yet the text must hold the short form 0.1 and not the long digits of
  // the float widened to double.
  ramp.m_Keys[0].time = 0.1f;
  // The comparison is on exact text, so field order, the ".0" of whole numbers and the absence of
  // spaces are all part of the form.
  EXPECT_EQ(ramp.ToJson(),
            R"({"m_Keys":[{"inTangent":1.0,"outTangent":1.0,"tangentMode":0,"time":0.1,"value":0.0},)"
            R"({"inTangent":1.0,"outTangent":1.0,"tangentMode":0,"time":1.0,"value":1.0}],)"
            R"("postWrapMode":"Clamp","preWrapMode":"Clamp"})");

  // nlohmann conversions use the same form.
  nlohmann::json j = ramp;
  EXPECT_EQ(j["m_Keys"][1]["value"], 1.0);
  EXPECT_EQ(j.get<SerializableAnimationCurve>().m_Keys.size(), 2u);
}

TEST(SerializableAnimationCurveTest, OutsideTextIsReadLeniently) {
  // A field that is missing or of the wrong type reads as 0, 1.9 is cut to 1, the non-object 7
  // still yields a key of defaults, and the unknown "extra" is ignored.
  SerializableAnimationCurve partial =
      SerializableAnimationCurve::FromJson(R"({"m_Keys":[{"time":2,"value":"x"},{"value":3.5,"tangentMode":1.9},7],)"
                                           R"("preWrapMode":"Loop","extra":true})");
  ASSERT_EQ(partial.m_Keys.size(), 3u);
  EXPECT_EQ(partial.m_Keys[0].time, 2.0f);
  EXPECT_EQ(partial.m_Keys[0].value, 0.0f);
  EXPECT_EQ(partial.m_Keys[0].inTangent, 0.0f);
  EXPECT_EQ(partial.m_Keys[1].value, 3.5f);
  EXPECT_EQ(partial.m_Keys[1].tangentMode, 1);
  EXPECT_EQ(partial.m_Keys[2].time, 0.0f);
  // The missing name stays empty here and becomes Default when the curve is built.
  EXPECT_EQ(partial.postWrapMode, "");
  EXPECT_EQ(partial.ToCurve().postWrapMode, engine::WrapMode::Default);
  EXPECT_EQ(partial.ToCurve().preWrapMode, engine::WrapMode::Loop);

  EXPECT_TRUE(SerializableAnimationCurve::FromJson("{}").m_Keys.empty());
  EXPECT_TRUE(SerializableAnimationCurve::FromJson(R"({"m_Keys":{}})").m_Keys.empty());
  // Leniency ends at the root: text that does not parse, or whose root is not an object, throws.
  for (const char* bad : {"", "not json", "[1,2]", "{\"m_Keys\":[", "3"}) {
    EXPECT_THROW(SerializableAnimationCurve::FromJson(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
