#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "UITestSupport.h"
#include "engine/input/Screen.h"
#include "engine/ui/CanvasScaler.h"

namespace {

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using UITest = uitest::UITest;

TEST_F(UITest, AnchorsPivotAndCornersFollowTheParent) {
  RectTransform& parent = Element("Parent", nullptr, {100, 50}, {300, 200});  // x 910..1210, y 490..690
  RectTransform& fill = Element("Fill", &parent, {0, 0}, {-20, -20});
  fill.SetAnchorMin({0, 0});
  fill.SetAnchorMax({1, 1});
  EXPECT_EQ(fill.rect().size(), Vector2(280, 180));
  const auto corners = fill.GetWorldCorners();
  EXPECT_EQ(corners[0], Vector3(920, 500, 0));   // bottom left
  EXPECT_EQ(corners[1], Vector3(920, 680, 0));   // top left
  EXPECT_EQ(corners[2], Vector3(1200, 680, 0));  // top right
  EXPECT_EQ(corners[3], Vector3(1200, 500, 0));  // bottom right
  EXPECT_EQ(fill.offsetMin(), Vector2(10, 10));
  EXPECT_EQ(fill.offsetMax(), Vector2(-10, -10));

  // Pinned 10 below the top with the pivot on its top edge.
  RectTransform& header = Element("Header", &parent, {0, 0}, {100, 30});
  header.SetAnchorMin({0.5f, 1});
  header.SetAnchorMax({0.5f, 1});
  header.SetPivot({0.5f, 1});
  header.SetAnchoredPosition({0, -10});
  EXPECT_EQ(header.GetWorldCorners()[1], Vector3(1010, 680, 0));

  // Growing the parent keeps both where their anchors say.
  parent.SetSizeDelta({300, 400});  // y 390..790
  EXPECT_EQ(header.anchoredPosition(), Vector2(0, -10));
  EXPECT_EQ(header.GetWorldCorners()[1], Vector3(1010, 780, 0));
  EXPECT_EQ(fill.GetWorldCorners()[0], Vector3(920, 400, 0));

  fill.SetOffsetMax({0, 0});
  EXPECT_EQ(fill.GetWorldCorners()[2], Vector3(1210, 790, 0));
  EXPECT_EQ(fill.GetWorldCorners()[0], Vector3(920, 400, 0));

  // Re-parenting keeps the world position by default.
  header.transform().SetParent(CanvasRect().transform());
  EXPECT_EQ(header.GetWorldCorners()[1], Vector3(1010, 780, 0));
}

TEST_F(UITest, ScreenPointsMapIntoRotatedAndScaledRects) {
  RectTransform& box = Element("Box", nullptr, {0, 0}, {200, 100});
  box.transform().SetLocalEulerAngles({0, 0, 90});
  box.transform().SetLocalScale({2, 2, 1});
  Vector2 local;
  ASSERT_TRUE(box.ScreenPointToLocalPoint({960, 640}, local));
  EXPECT_EQ(local, Vector2(50, 0));
  EXPECT_TRUE(box.ContainsScreenPoint({960, 730}));   // local x 95, inside the width of 200
  EXPECT_FALSE(box.ContainsScreenPoint({1070, 540}));  // local y -55: outside the height of 100

  // Edge-on to the screen there is no point to find.
  box.transform().SetLocalEulerAngles({0, 90, 0});
  EXPECT_FALSE(box.ScreenPointToLocalPoint({960, 540}, local));
}

TEST_F(UITest, RootCanvasFollowsTheScreenAndItsScaleFactor) {
  RectTransform& corner = Element("Corner", nullptr, {0, 0}, {100, 100});
  corner.SetAnchorMin({1, 1});
  corner.SetAnchorMax({1, 1});
  corner.SetPivot({1, 1});
  corner.SetAnchoredPosition({0, 0});
  EXPECT_EQ(corner.GetWorldCorners()[2], Vector3(1920, 1080, 0));

  engine::Screen::SetResolution(1280, 720);
  Step();
  EXPECT_EQ(corner.GetWorldCorners()[2], Vector3(1280, 720, 0));
  canvas->SetScaleFactor(2);
  EXPECT_EQ(CanvasRect().rect().size(), Vector2(640, 360));
  EXPECT_EQ(corner.GetWorldCorners()[0], Vector3(1080, 520, 0)) << "100 canvas units are 200 pixels";
}

// Layouts made for 1920 x 1080 keep their place and proportion on other screens; a press lands where it is drawn.
TEST_F(UITest, ACanvasScalerKeepsAReferenceLayoutOnEveryScreen) {
  engine::Ref<engine::CanvasScaler> scaler = canvas->gameObject().AddComponent<engine::CanvasScaler>();
  RectTransform& corner = Element("Corner", nullptr, {0, 0}, {200, 100});
  corner.SetAnchorMin({0, 0});
  corner.SetAnchorMax({0, 0});
  corner.SetPivot({0, 0});
  corner.SetAnchoredPosition({100, 50});
  Record(corner, "corner");

  struct Case {
    int width, height;
    float match;
    float factor;
  };
  const Case cases[] = {
      {1920, 1080, 0.5f, 1.0f},    // the reference itself
      {1280, 720, 0.5f, 2.0f / 3.0f},  // same shape, smaller
      {3840, 2160, 0.0f, 2.0f},
      {2400, 1080, 1.0f, 1.0f},    // a longer phone, following the height
      {2400, 1080, 0.0f, 1.25f},   // the same, following the width
      {960, 2160, 0.5f, 1.0f},     // half the width and twice the height meet at 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
    scaler->matchWidthOrHeight = c.match;
    engine::Screen::SetResolution(c.width, c.height);
    Step();
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-4f);
    const auto corners = corner.GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 100 * c.factor, 1e-2f);
    EXPECT_NEAR(corners[2].y, 150 * c.factor, 1e-2f);
    EXPECT_NEAR(CanvasRect().rect().width, c.width / c.factor, 1e-1f);
  }

  // Pressed where it is drawn at 1280 x 720.
  scaler->matchWidthOrHeight = 0.5f;
  engine::Screen::SetResolution(1280, 720);
  Step();
  Gesture({{100, 50}});
  EXPECT_EQ(std::count(log.begin(), log.end(), "corner.click"), 1);
  log.clear();
  Gesture({{250, 50}});  // inside the unscaled rect, outside the drawn one
  EXPECT_TRUE(log.empty());

  // Off, the canvas keeps the factor it was given.
  scaler->SetEnabled(false);
  canvas->SetScaleFactor(1);
  Step();
  EXPECT_EQ(canvas->scaleFactor(), 1.0f);
}

}  // namespace
