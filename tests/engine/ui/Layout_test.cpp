/*
 * Checks vertical and horizontal layout groups by building a small tree of rects, running layout,
 * and comparing world-space corners with positions worked out by hand. Layout runs in two ways
 * here: Layout::Rebuild applies it at once, while Step lets a frame pick up changed settings,
 * sizes and enabled states. Expected coordinates depend on the panel's centre at (960, 540) and on
 * y growing upward, so moving down a column subtracts from y.
 */
#include "engine/ui/Layout.h"

#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"

namespace {

using engine::ChildAlignment;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using UITest = uitest::UITest;

struct TopLeftAndSize {
  Vector2 topLeft;
  Vector2 size;
};

// Corners run bottom left, top left, top right, bottom right. Differences along x and y equal the
// size only while the rect is unrotated.
TopLeftAndSize Measure(const RectTransform& rt) {
  const auto c = rt.GetWorldCorners();
  return {Vector2(c[1].x, c[1].y), Vector2(c[2].x - c[0].x, c[1].y - c[0].y)};
}

// A 300 x 400 panel at the screen centre: left 810, top 740.
class LayoutTest : public UITest {
 protected:
  // Declaration order matters: the group and the children use panel in their initializers, and
  // creating A, B, C in turn gives the sibling order the tests expect.
  RectTransform& panel = Element("Panel", nullptr, {0, 0}, {300, 400}, false);
  engine::VerticalLayoutGroup& group = *panel.gameObject().AddComponent<engine::VerticalLayoutGroup>();
  RectTransform& a = Element("A", &panel, {0, 0}, {50, 40});
  RectTransform& b = Element("B", &panel, {0, 0}, {80, 60});
  RectTransform& c = Element("C", &panel, {0, 0}, {30, 20});

  void SetUp() override {
    group.padding = {10, 10, 20, 20};
    group.spacing = 5;
  }
};

TEST_F(LayoutTest, VerticalGroupPlacesThreeChildrenInSiblingOrder) {
  struct Case {
    const char* name;
    ChildAlignment alignment;
    bool controlWidth, expandWidth;
    float firstTop;  // distance of A's top below the panel's top
    Vector2 aTopLeft, aSize;
  };
  // Heights 40 + 60 + 20 and two gaps of 5 make 130 of the 360 inside the padding.
  const Case cases[] = {
      {"upper left, own sizes", ChildAlignment::UpperLeft, false, false, 20, {820, 720}, {50, 40}},
      {"upper centre, stretched", ChildAlignment::UpperCenter, true, true, 20, {820, 720}, {280, 40}},
      {"middle right", ChildAlignment::MiddleRight, false, false, 135, {1050, 605}, {50, 40}},
      {"lower centre", ChildAlignment::LowerCenter, false, false, 250, {935, 490}, {50, 40}},
  };
  // The column leaves 360 - 130 = 230 free. Upper alignment puts none of it above A (firstTop 20,
  // the padding), middle puts half (20 + 115 = 135) and lower puts it all (20 + 230 = 250).
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    group.childAlignment = k.alignment;
    group.childControlWidth = k.controlWidth;
    group.childForceExpandWidth = k.expandWidth;
    // The stretched case leaves the children 280 wide, so later cases need their own widths put
    // back before the rebuild.
    if (!k.controlWidth) {
      a.SetSizeDelta({50, 40});
      b.SetSizeDelta({80, 60});
      c.SetSizeDelta({30, 20});
    }
    engine::Layout::Rebuild(panel);
    EXPECT_EQ(Measure(a).topLeft, k.aTopLeft);
    EXPECT_EQ(Measure(a).size, k.aSize);
    // B starts 40 + 5 below A's top, and C another 60 + 5 below that, 110 in total.
    EXPECT_EQ(Measure(b).topLeft.y, 740 - k.firstTop - 45);
    EXPECT_EQ(Measure(c).topLeft.y, 740 - k.firstTop - 110);
  }
}

TEST_F(LayoutTest, FrameLaysOutEnabledGroupsAndFittersSizeTheContent) {
  engine::Ref<engine::ContentSizeFitter> fitter = panel.gameObject().AddComponent<engine::ContentSizeFitter>();
  fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  Step();
  EXPECT_EQ(panel.rect().height, 170.0f) << "padding 40, children 120, spacing 10";
  EXPECT_EQ(Measure(b).topLeft.y, Measure(a).topLeft.y - 45);

  // Switched off, the group leaves its children alone; switched back on, it lays them out again.
  group.SetEnabled(false);
  const float bTop = Measure(b).topLeft.y;
  a.SetSizeDelta({50, 100});
  Step();
  EXPECT_EQ(Measure(b).topLeft.y, bTop);
  group.SetEnabled(true);
  Step();
  // Measured from A's top rather than a fixed y, because the fitter resizes the panel about its
  // centre and so moves its top edge.
  EXPECT_EQ(Measure(b).topLeft.y, Measure(a).topLeft.y - 105);
  EXPECT_EQ(panel.rect().height, 230.0f);

  // Inactive and ignored children take no room; a layout element sets a controlled size.
  b.gameObject().SetActive(false);
  c.gameObject().AddComponent<engine::LayoutElement>()->preferredHeight = 33;
  group.childControlHeight = true;
  Step();
  EXPECT_EQ(Measure(a).size.y, 0.0f) << "a controlled element without a preferred size has none";
  EXPECT_EQ(Measure(c).topLeft.y, Measure(a).topLeft.y - 5);
  EXPECT_EQ(Measure(c).size.y, 33.0f);
  // Padding 40, A at 0, one gap of 5 and C at 33 make 78; inactive B adds neither height nor a
  // gap.
  EXPECT_EQ(panel.rect().height, 78.0f);
}

TEST_F(LayoutTest, AMinimumHeightLiftsAControlledSizeButNeverLowersIt) {
  group.childControlHeight = true;
  engine::Ref<engine::LayoutElement> ea = a.gameObject().AddComponent<engine::LayoutElement>();
  engine::Ref<engine::LayoutElement> ec = c.gameObject().AddComponent<engine::LayoutElement>();
  ea->minHeight = 12;
  ec->preferredHeight = 33;
  ec->minHeight = 40;
  engine::Layout::Rebuild(panel);
  EXPECT_EQ(Measure(a).size.y, 12.0f) << "no preferred size: the minimum";
  EXPECT_EQ(Measure(c).size.y, 40.0f);
  ec->minHeight = 10;
  engine::Layout::Rebuild(panel);
  // With the minimum now under the preferred height, the larger of the two is 33 again.
  EXPECT_EQ(Measure(c).size.y, 33.0f);
}

TEST_F(UITest, HorizontalGroupSpreadsForceExpandedSlots) {
  RectTransform& row = Element("Row", nullptr, {0, 0}, {400, 100}, false);
  engine::Ref<engine::HorizontalLayoutGroup> h = row.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  h->childForceExpandWidth = true;
  h->childAlignment = ChildAlignment::MiddleCenter;
  RectTransform& x = Element("X", &row, {0, 0}, {50, 50});
  RectTransform& y = Element("Y", &row, {0, 0}, {50, 50});
  engine::Layout::Rebuild(row);
  // Two slots of 200, each child centred in its own.
  EXPECT_EQ(Measure(x).topLeft, Vector2(835, 565));
  EXPECT_EQ(Measure(y).topLeft, Vector2(1035, 565));
}

}  // namespace
