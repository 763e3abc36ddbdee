/*
 * Pins the results of the extension helpers: text and time formatting, layer masks, vector and
 * colour copies, distances, random picks, lists, rectangles, camera view, screen edges and canvas
 * fades. Pure functions are tested with plain TEST and tables of cases. Those that need objects,
 * input state or frames use the fixture, whose steps last 0.1 s. Fades are started by one call and
 * then progress as the test steps frames, so the number of steps decides which stage is observed.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/input/Screen.h"
#include "engine/math/DateTime.h"
#include "engine/math/TimeSpan.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/ContextFixture.h"
#include "toolkit/tools/ExtensionMethods.h"

namespace extensionmethods_test {

// An empty component that gives the distance and target helpers something with a position and a
// name.
class Spot : public engine::Behaviour {
  ENGINE_TYPE(Spot, "Tests.Spot", engine::Behaviour)
};

}  // namespace extensionmethods_test

namespace {

using engine::Color;
using engine::DateTime;
using engine::DateTimeKind;
using engine::GameObject;
using engine::Ref;
using engine::TimeSpan;
using engine::Vector2;
using engine::Vector3;
using extensionmethods_test::Spot;
using HalvernTools::ExtensionMethods;

class ExtensionMethodsTest : public test_support::ContextFixture {
 protected:
  ExtensionMethodsTest() { frameLength = 0.1f; }

  // The name is used to tell candidates apart; the returned component follows the object's
  // transform, so its position is p.
  Ref<Spot> SpotAt(const Vector3& p, const std::string& name = "Spot") {
    Ref<GameObject> go = GameObject::Create(name);
    go->transform().SetPosition(p);
    return go->AddComponent<Spot>();
  }
};

TEST(ExtensionMethodsTextTest, TimerFormat) {
  struct Case {
    TimeSpan span;
    const char* text;
  };
  // Two units are shown, chosen by size: minutes and seconds below an hour, hours and minutes
  // below a day, then days and hours. Smaller parts are dropped, so 1 day 4:30 gives "1d 04h ".
  // The second unit has two digits and the text ends in a space. Minus 2h 03m falls into the
  // minutes pattern, which shows neither the sign nor the hours: "3m 00s ".
  for (const Case& c : {
           Case{TimeSpan(0, 5, 7), "5m 07s "},
           Case{TimeSpan(0, 59, 59), "59m 59s "},
           Case{TimeSpan(1, 0, 0), "1h 00m "},
           Case{TimeSpan(2, 3, 0), "2h 03m "},
           Case{TimeSpan(23, 59, 59), "23h 59m "},
           Case{TimeSpan(1, 0, 0, 0), "1d 00h "},
           Case{TimeSpan(1, 4, 30, 0), "1d 04h "},
           Case{TimeSpan(12, 3, 0, 0), "12d 03h "},
           Case{TimeSpan::Zero(), "0m 00s "},
           Case{-TimeSpan(0, 5, 7), "5m 07s "},
           Case{-TimeSpan(2, 3, 0), "3m 00s "},  // negative totals always take the first pattern
       }) {
    EXPECT_EQ(ExtensionMethods::ToTimerFormat(c.span), c.text) << c.span.ToString();
  }
}

TEST(ExtensionMethodsTextTest, TimeLeftFromFileTimes) {
  const DateTime now(2024, 3, 1, 12, 0, 0, DateTimeKind::Utc);
  const TimeSpan wait(0, 10, 0);
  // The current time is passed as a TimeSpan holding file-time ticks, not as a date. The result is
  // start plus wait minus now, which is the full ten minutes when start and now are equal.
  const TimeSpan nowFileTime(now.ToFileTimeUtc());
  EXPECT_EQ(ExtensionMethods::GetTimeLeft(now, wait, nowFileTime), TimeSpan(0, 10, 0));
  // Twenty minutes after the start of a ten-minute wait the result is 10 - 20 = -10 minutes; it is
  // not clamped to zero.
  EXPECT_EQ(ExtensionMethods::GetTimeLeft(now, wait, nowFileTime + TimeSpan(0, 20, 0)), -TimeSpan(0, 10, 0));
  // A local start is converted to UTC first; an unmarked one is taken as UTC.
  EXPECT_EQ(ExtensionMethods::GetTimeLeft(now.ToLocalTime(), wait, nowFileTime), TimeSpan(0, 10, 0));
  EXPECT_EQ(ExtensionMethods::GetTimeLeft(DateTime::SpecifyKind(now, DateTimeKind::Unspecified), wait, nowFileTime),
            TimeSpan(0, 10, 0));

  // The overload taking dates expects the wait encoded as a file time, here a date ten minutes
  // after the file-time epoch. Four minutes in, 10 - 4 leaves 6.
  const DateTime waitAsDate = DateTime::FromFileTimeUtc(wait.Ticks());
  EXPECT_EQ(ExtensionMethods::GetTimeLeft(now, waitAsDate, now + TimeSpan(0, 4, 0)), TimeSpan(0, 6, 0));

  // File times count from the start of 1601, so a start on the last day of 1600 has no valid value
  // and must throw.
  EXPECT_ANY_THROW(ExtensionMethods::GetTimeLeft(DateTime(1600, 12, 31, DateTimeKind::Utc), wait, nowFileTime));
}

TEST(ExtensionMethodsTextTest, NumbersAndRichText) {
  EXPECT_EQ(ExtensionMethods::ConvertToCurrency(1000000), "1,000,000");
  EXPECT_EQ(ExtensionMethods::ConvertToCurrency(-1000), "-1,000");
  EXPECT_EQ(ExtensionMethods::ConvertToCurrency(999), "999");
  EXPECT_EQ(ExtensionMethods::ConvertToCurrency(0), "0");
  EXPECT_EQ(ExtensionMethods::Append("Score: ", 12), "Score: 12");
  EXPECT_EQ(ExtensionMethods::Append("x", 1.5f), "x1.5");

  // Text that already holds the lowercase opening tag comes back unchanged, which prevents double
  // wrapping. The search is case-sensitive, so "<B>" on the next line does not count and the text
  // is wrapped again.
  EXPECT_EQ(ExtensionMethods::Bold("<b>a</b>"), "<b>a</b>");
  EXPECT_EQ(ExtensionMethods::Bold("<B>a"), "<b><B>a</b>");
  EXPECT_EQ(ExtensionMethods::Bold("<i>a</i>"), "<b><i>a</i></b>");  // each looks only for its own tag
  EXPECT_EQ(ExtensionMethods::Italic("a"), "<i>a</i>");
  // The opening tag alone is enough to skip the wrapping; a missing closing tag is not added.
  EXPECT_EQ(ExtensionMethods::Italic("<i>a"), "<i>a");
  EXPECT_EQ(ExtensionMethods::Size("a", 12), "<size=12>a</size>");
  // A size tag with another number also counts as present, so the requested 12 does not replace
  // the 3.
  EXPECT_EQ(ExtensionMethods::Size("<size=3>a</size>", 12), "<size=3>a</size>");
  // Channels are scaled to 255 and cut, not rounded: 0.5 gives 127.5 and so 7F. Likewise 0.02
  // gives 5.1, written as 05 with its leading zero.
  EXPECT_EQ(ExtensionMethods::Color("a", Color(1.0f, 0.5f, 0.0f)), "<color=#FF7F00>a</color>");
  // Alpha is left out of the tag; a fully transparent white still gives six digits.
  EXPECT_EQ(ExtensionMethods::Color("a", Color(1.0f, 1.0f, 1.0f, 0.0f)), "<color=#FFFFFF>a</color>");
  EXPECT_EQ(ExtensionMethods::Color("<color=red>a</color>", Color::white()), "<color=red>a</color>");
  EXPECT_EQ(ExtensionMethods::Color("a", Color(0.02f, 0.0f, 0.0f)), "<color=#050000>a</color>");
}

TEST(ExtensionMethodsTextTest, LayerMasks) {
  EXPECT_EQ(ExtensionMethods::GetIndex(1 << 5), 5);
  // With several bits set the highest one decides: 33 has bits 0 and 5, and the answer is 5. An
  // empty mask has no bit and gives -1.
  EXPECT_EQ(ExtensionMethods::GetIndex((1 << 5) | 1), 5);
  EXPECT_EQ(ExtensionMethods::GetIndex(0), -1);
  EXPECT_EQ(ExtensionMethods::GetIndex(1), 0);

  EXPECT_FALSE(ExtensionMethods::ContainsMask(31, -1));  // the sign bit never counts
  EXPECT_TRUE(ExtensionMethods::ContainsMask(30, -1));
  EXPECT_TRUE(ExtensionMethods::ContainsMask(0, 1));
  EXPECT_FALSE(ExtensionMethods::ContainsMask(1, 1));
  // 33 modulo 32 is 1, and bit 1 is the bit set in the mask 2.
  EXPECT_TRUE(ExtensionMethods::ContainsMask(33, 2));  // modulo 32
}

TEST(ExtensionMethodsTextTest, CopiesWithComponentsReplaced) {
  // An empty or omitted argument keeps the old component, while an explicit 0 replaces it. That is
  // why y becomes 0 here and x and z stay.
  EXPECT_TRUE(ExtensionMethods::Set(Vector3(1, 2, 3), {}, 0.0f).Equals(Vector3(1, 0, 3)));
  EXPECT_TRUE(ExtensionMethods::Set(Vector3(1, 2, 3), 7.0f, {}, 9.0f).Equals(Vector3(7, 2, 9)));
  // A Vector2 has no third component, so the 99 is ignored.
  EXPECT_TRUE(ExtensionMethods::Set(Vector2(1, 2), {}, 5.0f, 99.0f).Equals(Vector2(1, 5)));
  const Color c = ExtensionMethods::Set(Color(0.1f, 0.2f, 0.3f, 0.4f), {}, {}, 1.0f);
  // Compared exactly, since untouched channels are copied and not recomputed.
  EXPECT_EQ(c.r, 0.1f);
  EXPECT_EQ(c.b, 1.0f);
  EXPECT_EQ(c.a, 0.4f);
}

TEST_F(ExtensionMethodsTest, SpriteColourChannels) {
  Ref<engine::SpriteRenderer> sprite = GameObject::Create("Sprite")->AddComponent<engine::SpriteRenderer>();
  sprite->SetColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
  // Changes the renderer in place, unlike the Set helpers, which return a copy. Red and blue are
  // left empty and must keep their values.
  ExtensionMethods::SetColor(*sprite, {}, 1.0f, {}, 0.5f);
  EXPECT_EQ(sprite->color().r, 0.2f);
  EXPECT_EQ(sprite->color().g, 1.0f);
  EXPECT_EQ(sprite->color().b, 0.6f);
  EXPECT_EQ(sprite->color().a, 0.5f);
}

TEST_F(ExtensionMethodsTest, DistancesAndDirections) {
  Ref<Spot> a = SpotAt(Vector3(0, 0, 0));
  Ref<Spot> b = SpotAt(Vector3(3, 4, 0));
  EXPECT_FLOAT_EQ(ExtensionMethods::DistanceTo(*a, *b), 5.0f);
  EXPECT_FLOAT_EQ(ExtensionMethods::DistanceTo(a->gameObject(), Vector3(0, 0, 2)), 2.0f);
  // From (0,0,2) to (3,4,0) the squares add up to 9 + 16 + 4 = 29, so z takes part in the
  // distance.
  EXPECT_FLOAT_EQ(ExtensionMethods::DistanceTo(Vector3(0, 0, 2), *b), std::sqrt(29.0f));
  EXPECT_TRUE(ExtensionMethods::DirectionTo(*a, *b).Equals(Vector3(0.6f, 0.8f, 0)));
  // The points are about 0.000005 apart, too short to normalise, and the result is zero. On the
  // next line the gap is about 0.0001, which is long enough to give a unit vector.
  EXPECT_TRUE(ExtensionMethods::DirectionTo(Vector3(1, 1, 1), Vector3(1, 1, 1.000005f)).Equals(Vector3::zero()));
  EXPECT_TRUE(ExtensionMethods::DirectionTo(Vector3(1, 1, 1), Vector3(1, 1, 1.0001f)).Equals(Vector3(0, 0, 1)));
}

TEST_F(ExtensionMethodsTest, RandomPicks) {
  const std::vector<std::string> items{"a", "b", "c"};
  // Repeated because the pick is random; each draw has to stay inside the list.
  for (int i = 0; i < 300; ++i) {
    const std::string pick = ExtensionMethods::GetRandomItem(items);
    ASSERT_TRUE(pick == "a" || pick == "b" || pick == "c");
  }
  for (int seed : {0, 7, -3, 123456}) {
    // The same seed must give the same pick, including for zero and negative seeds.
    EXPECT_EQ(ExtensionMethods::GetRandomItem(items, seed), ExtensionMethods::GetRandomItem(items, seed));
  }
  EXPECT_THROW(ExtensionMethods::GetRandomItem(std::vector<int>{}), std::out_of_range);
  EXPECT_THROW(ExtensionMethods::GetRandomItem(std::vector<int>{}, 1), std::out_of_range);

  engine::testing::LogCapture logs;
  int counts[3] = {0, 0, 0};
  for (int i = 0; i < 600; ++i) {
    // The elements equal their own indexes, so a pick can be used directly as the counter index.
    // With weights 1, 0 and 3 about 150 and 450 of the 600 draws are expected for the outer two,
    // far enough apart for the comparison below to hold in practice.
    const int pick = ExtensionMethods::GetWeightedRandom(std::vector<int>{0, 1, 2}, {1.0, 0.0, 3.0});
    ++counts[pick];
  }
  EXPECT_EQ(counts[1], 0);
  EXPECT_GT(counts[2], counts[0]);
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);

  // With no weight to share out nothing can be chosen: the result is a default-constructed
  // element, an empty string here, and an error is logged.
  EXPECT_EQ(ExtensionMethods::GetWeightedRandom(std::vector<std::string>{"x", "y"}, {0.0, 0.0}), "");
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "No element has been chosen in weighted random picking"));
  logs.Clear();

  // A count mismatch is logged and the pick goes on; elements without a weight are never read or picked.
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(ExtensionMethods::GetWeightedRandom(std::vector<int>{5, 6, 7}, {2.0}), 5);
  }
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "Make sure weights match up with elements count"));
  const std::array<int, 2> arr{8, 9};
  const std::array<double, 3> w{0.0, 1.0, 0.0};
  // All the weight lies on index 1, so the pick is certain. The third weight has no element and
  // must not lead to a read past the array.
  EXPECT_EQ(ExtensionMethods::GetWeightedRandom<int>(arr, w), 9);
}

TEST_F(ExtensionMethodsTest, SwapAndClosestTarget) {
  std::vector<int> list{1, 2, 3};
  std::vector<int>& same = ExtensionMethods::Swap(list, 0, 2);
  // Swap works on the list it is given and returns that same list, so calls can be chained without
  // a copy.
  EXPECT_EQ(&same, &list);
  EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));
  // Index 3 equals the size, one past the last element, and is rejected with an exception.
  EXPECT_THROW(ExtensionMethods::Swap(list, 0, 3), std::out_of_range);

  Ref<Spot> far = SpotAt(Vector3(10, 0, 0), "far");
  Ref<Spot> left = SpotAt(Vector3(-2, 0, 0), "left");
  Ref<Spot> right = SpotAt(Vector3(2, 0, 0), "right");
  // Left and right are both 2 away from the origin. The one that comes first in the list wins the
  // tie, as the swapped order on the next line shows.
  EXPECT_TRUE(ExtensionMethods::GetClosestTarget(std::vector<Ref<Spot>>{far, left, right}, Vector3::zero()) == left);
  EXPECT_TRUE(ExtensionMethods::GetClosestTarget(std::vector<Ref<Spot>>{far, right, left}, Vector3::zero()) == right);
  EXPECT_TRUE(ExtensionMethods::GetClosestTarget(std::vector<Ref<Spot>>{}, Vector3::zero()).IsNull());
  engine::DestroyImmediate(right->gameObject());
  // Right comes before left and would win the tie if it were alive. Its dead reference must be
  // skipped, not read.
  EXPECT_TRUE(ExtensionMethods::GetClosestTarget(std::vector<Ref<Spot>>{far, right, left}, Vector3::zero()) == left);
}

TEST_F(ExtensionMethodsTest, RectangleOverlap) {
  // Builds a 100 by 100 rectangle. All of them share size and pivot, so two overlap exactly when
  // their positions differ by less than 100 on both axes.
  auto element = [](float x, float y) {
    Ref<GameObject> go = GameObject::Create("Element");
    Ref<engine::RectTransform> rect = go->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(Vector2(100, 100));
    go->transform().SetPosition(Vector3(x, y, 0));
    return rect;
  };
  Ref<engine::RectTransform> a = element(0, 0);
  struct Case {
    float x, y;
    bool overlaps;
  };
  // 99 apart leaves a one-unit strip in common, while 100 apart means the edges merely touch,
  // which does not count as overlap.
  for (const Case& c : {Case{50, 50, true}, Case{99, 0, true}, Case{100, 0, false}, Case{0, -100, false},
                        Case{300, 0, false}}) {
    Ref<engine::RectTransform> b = element(c.x, c.y);
    EXPECT_EQ(ExtensionMethods::Overlap(*a, *b), c.overlaps) << c.x << "," << c.y;
    // The answer must not depend on which rectangle is asked.
    EXPECT_EQ(ExtensionMethods::Overlap(*b, *a), c.overlaps) << c.x << "," << c.y;
  }
}

TEST_F(ExtensionMethodsTest, FrustumTest) {
  // Left at the origin with default settings, the camera looks along +Z, as the point behind it
  // and the points in front show.
  Ref<engine::Camera> cam = GameObject::Create("Camera")->AddComponent<engine::Camera>();
  EXPECT_TRUE(ExtensionMethods::IsInView(cam, Vector3(0, 0, 10)));
  EXPECT_TRUE(ExtensionMethods::IsInView(cam, Vector3(1, 1, 10)));
  EXPECT_FALSE(ExtensionMethods::IsInView(cam, Vector3(0, 0, -10)));
  EXPECT_FALSE(ExtensionMethods::IsInView(cam, Vector3(100, 0, 10)));
  // The point lies straight ahead, so its distance beyond the far plane is what rules it out.
  EXPECT_FALSE(ExtensionMethods::IsInView(cam, Vector3(0, 0, 5000)));
  EXPECT_FALSE(ExtensionMethods::IsInView(Ref<engine::Camera>(), Vector3(0, 0, 10)));
  engine::DestroyImmediate(cam->gameObject());
  // A destroyed camera is treated like a null reference and gives false.
  EXPECT_FALSE(ExtensionMethods::IsInView(cam, Vector3(0, 0, 10)));
}

TEST_F(ExtensionMethodsTest, ScreenEdgeClamp) {
  // Fixes the centre at (960, 540), from which the expected points and angles below are worked
  // out.
  engine::Screen::SetResolution(1920, 1080);
  struct Case {
    Vector2 screen;
    Vector2 buffer;
    Vector2 expected;
    float angle;
  };
  // A point beyond the edge moves along the line from the centre until it meets the border, shrunk
  // by the buffer: 1080 - 20 = 1060. Angles run clockwise from straight up, so right is 90 and
  // left is -90. For (1060, 640) the offset is (100, 100); the top is 540 away, so x becomes 960 +
  // 540 = 1500, even though the point was on screen.
  for (const Case& c : {
           Case{{960, 540}, {0, 0}, {960, 540}, 0},
           Case{{960, 5000}, {0, 0}, {960, 1080}, 0},
           Case{{960, 5000}, {20, 20}, {960, 1060}, 0},
           Case{{3000, 540}, {0, 0}, {1920, 540}, 90},
           Case{{960, -100}, {10, 10}, {960, 10}, 180},
           Case{{-500, 540}, {30, 0}, {30, 540}, -90},
           Case{{1060, 640}, {0, 0}, {1500, 1080}, 45},  // the diagonal meets the top edge first
       }) {
    // None of the expected angles is -1, so an output that was never written fails the check.
    float angle = -1;
    const Vector2 p = ExtensionMethods::ScreenPointEdgeClamp(c.screen, c.buffer, angle);
    EXPECT_NEAR(p.x, c.expected.x, 0.05f) << c.screen.x << "," << c.screen.y;
    EXPECT_NEAR(p.y, c.expected.y, 0.05f) << c.screen.x << "," << c.screen.y;
    EXPECT_NEAR(angle, c.angle, 1e-3f) << c.screen.x << "," << c.screen.y;
  }
}

TEST_F(ExtensionMethodsTest, CanvasFade) {
  Ref<GameObject> panel = GameObject::Create("Panel");
  Ref<engine::CanvasGroup> group = panel->AddComponent<engine::CanvasGroup>();

  // Input is cut off at once, but the panel stays active until the fade has finished, because it
  // must remain visible while it fades.
  ExtensionMethods::ToggleCanvasFade(*group, false, 1.0f);
  EXPECT_FALSE(group->interactable);
  EXPECT_FALSE(group->blocksRaycasts);
  EXPECT_TRUE(panel->activeSelf());
  // Five frames are 0.5 s, halfway through a fade of 1 s, so alpha must lie strictly between the
  // ends.
  Step(5);
  EXPECT_GT(group->alpha, 0.0f);
  EXPECT_LT(group->alpha, 1.0f);
  // 13 frames are 1.3 s in all. The margin lets the fade reach its end, where alpha is exactly 0
  // and the panel is switched off.
  Step(8);
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(panel->activeSelf());

  ExtensionMethods::ToggleCanvasFade(*group, true, 1.0f);
  // The panel has to be active from the start of a fade-in, or nothing would be seen until the
  // end.
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(group->interactable);
  EXPECT_TRUE(group->blocksRaycasts);
  Step(13);
  EXPECT_EQ(group->alpha, 1.0f);

  // Fading in during a fade-out ends the fade-out at once without its deactivation.
  ExtensionMethods::ToggleCanvasFade(*group, false, 1.0f);
  // At 0.4 s the fade-out is still running when the opposite fade is requested.
  Step(4);
  ExtensionMethods::ToggleCanvasFade(*group, true, 1.0f);
  // The old fade jumps to its end value, so the new one starts from 0 and not from the alpha
  // reached so far.
  EXPECT_EQ(group->alpha, 0.0f);
  Step(13);
  // Checked after more than a full fade length: a deactivation left over from the cancelled
  // fade-out would have hidden the panel by now.
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(group->alpha, 1.0f);

  // The length follows the time scale in force when the fade starts: at scale 2 a fade of 1 s takes 2 game seconds.
  engine::Time::SetTimeScale(2.0f);
  ExtensionMethods::ToggleCanvasFade(*group, false, 1.0f);
  Step(6);  // 1.2 game seconds
  EXPECT_GT(group->alpha, 0.0f);
  // At scale 2 a frame is 0.2 game seconds, so twelve frames make 2.4, past the 2 that the fade
  // needs.
  Step(6);
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
