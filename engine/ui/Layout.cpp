/*
 * Measures rects from the children up and places them from the root down. Visit sizes an object
 * with its fitter, arranges its children with its group, then descends, so each level reads a rect
 * its parent has already settled. Measuring goes through Layout::PreferredSize, which recurses
 * into nested groups by way of GroupPreferred and ChildSize. No measurement is kept between calls.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Returns the first enabled component of the type, so a disabled one counts as absent.
template<class T>
T* EnabledOn(const GameObject& go) {
  for (const Ref<T>& c : go.GetComponents<T>()) {
    T* t = c.TryGet();
    if (t != nullptr && t->enabled()) return t;
  }
  return nullptr;
}

float Axis(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// The children a group measures and places. Those left out here keep their rects, but Visit still
// descends into them.
std::vector<RectTransform*> LayoutChildren(const RectTransform& rt) {
  std::vector<RectTransform*> out;
  const Transform& t = rt.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& child = t.GetChild(i)->gameObject();
    if (!child.activeSelf()) continue;
    RectTransform* crt = child.GetComponent<RectTransform>().TryGet();
    if (crt == nullptr) continue;
    if (const LayoutElement* e = EnabledOn<LayoutElement>(child); e != nullptr && e->ignoreLayout) continue;
    out.push_back(crt);
  }
  return out;
}

bool Controls(const LayoutGroup& g, int axis) { return axis == 0 ? g.childControlWidth : g.childControlHeight; }
bool Expands(const LayoutGroup& g, int axis) { return axis == 0 ? g.childForceExpandWidth : g.childForceExpandHeight; }
float PaddingStart(const LayoutGroup& g, int axis) { return axis == 0 ? g.padding.left : g.padding.top; }
float PaddingTotal(const LayoutGroup& g, int axis) {
  return axis == 0 ? g.padding.left + g.padding.right : g.padding.top + g.padding.bottom;
}

// 0 at the left or top, 1 at the right or bottom.
float AlignmentFactor(ChildAlignment a, int axis) {
  // The enum value is read as a cell in rows of three: 5 gives column 2, factor 1, and row 1,
  // factor 0.5.
  const int i = static_cast<int>(a);
  const int part = axis == 0 ? i % 3 : i / 3;
  return static_cast<float>(part) * 0.5f;
}

// A controlled child is measured as having no size of its own, so the size given to it by an
// earlier pass does not feed back into this one.
float ChildSize(const LayoutGroup& g, const RectTransform& child, int axis) {
  return Controls(g, axis) ? Layout::PreferredSize(child, axis, true) : Axis(child.rect().size(), axis);
}

// Sums sizes along the group's direction and takes the largest across it. Children of 30 and 50
// with spacing 10 and padding 5 on each side need 100 along; the same sizes across need 60.
float GroupPreferred(const LayoutGroup& g, const RectTransform& rt, int axis) {
  const std::vector<RectTransform*> children = LayoutChildren(rt);
  const bool along = (g.isVertical() ? 1 : 0) == axis;
  float total = 0.0f;
  for (const RectTransform* c : children) {
    const float size = ChildSize(g, *c, axis);
    total = along ? total + size : std::max(total, size);
  }
  if (along && children.size() > 1) total += g.spacing * static_cast<float>(children.size() - 1);
  return PaddingTotal(g, axis) + total;
}

void Place(RectTransform& child, int axis, float inset, float size) {
  child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, inset, size);
}

void Arrange(const LayoutGroup& g, RectTransform& rt) {
  const std::vector<RectTransform*> children = LayoutChildren(rt);
  if (children.empty()) return;
  const int along = g.isVertical() ? 1 : 0;
  const int cross = 1 - along;
  const Vector2 size = rt.rect().size();
  const float innerAlong = Axis(size, along) - PaddingTotal(g, along);
  const float innerCross = Axis(size, cross) - PaddingTotal(g, cross);
  const float count = static_cast<float>(children.size());

  std::vector<float> sizes;
  float total = g.spacing * (count - 1.0f);
  for (const RectTransform* c : children) {
    sizes.push_back(ChildSize(g, *c, along));
    total += sizes.back();
  }
  // Force-expand hands the free space out evenly: to the sizes when the group controls them, else to the slots.
  float extra = 0.0f;
  if (Expands(g, along) && total < innerAlong) {
    // With 200 inside, sizes 30 and 50 and spacing 10, the total is 90 and each child gets 55
    // more. The slots become 85 and 105, which with the spacing fill the 200 exactly.
    extra = (innerAlong - total) / count;
    total = innerAlong;
  }
  const float alignAlong = AlignmentFactor(g.childAlignment, along);
  const float alignCross = AlignmentFactor(g.childAlignment, cross);
  // Free space left over shifts the whole row. When the children overflow it is negative, so
  // centred content sticks out equally on both ends.
  float pos = PaddingStart(g, along) + (innerAlong - total) * alignAlong;

  for (std::size_t i = 0; i < children.size(); ++i) {
    RectTransform& child = *children[i];
    float alongSize = sizes[i];
    float slot = alongSize + extra;
    // A controlled child grows to fill its slot. Any other keeps its size and is aligned within
    // the slot below.
    if (Controls(g, along)) alongSize = slot;

    float crossSize = ChildSize(g, child, cross);
    if (Controls(g, cross) && Expands(g, cross)) crossSize = innerCross;
    const float crossPos = PaddingStart(g, cross) + (innerCross - crossSize) * alignCross;

    Place(child, along, pos + (slot - alongSize) * alignAlong, alongSize);
    Place(child, cross, crossPos, crossSize);
    pos += slot + g.spacing;
  }
}

// The fitter must run before the group, because Arrange reads the rect it sets. Children come
// last, so a child's own fitter is applied after its parent's group has sized it.
void Visit(RectTransform& rt) {
  GameObject& go = rt.gameObject();
  if (!go.activeInHierarchy()) return;
  if (const ContentSizeFitter* fitter = EnabledOn<ContentSizeFitter>(go)) {
    if (fitter->horizontalFit == ContentSizeFitter::FitMode::PreferredSize) {
      rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, Layout::PreferredSize(rt, 0));
    }
    if (fitter->verticalFit == ContentSizeFitter::FitMode::PreferredSize) {
      rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, Layout::PreferredSize(rt, 1));
    }
  }
  if (const LayoutGroup* group = EnabledOn<LayoutGroup>(go)) Arrange(*group, rt);
  Transform& t = rt.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    // A child without a RectTransform ends the descent on that branch.
    if (RectTransform* c = t.GetChild(i)->gameObject().GetComponent<RectTransform>().TryGet()) Visit(*c);
  }
}

}  // namespace

float Layout::PreferredSize(const RectTransform& rt, int axis, bool controlledByParent) {
  const GameObject& go = rt.gameObject();
  const LayoutElement* e = EnabledOn<LayoutElement>(go);
  const float minimum = e == nullptr ? -1.0f : (axis == 0 ? e->minWidth : e->minHeight);
  // The minimum applies to whichever source supplies the size, so a minimum of 40 raises a
  // preferred 25 to 40. A negative minimum means none.
  const auto atLeastMinimum = [minimum](float v) { return minimum >= 0.0f && v < minimum ? minimum : v; };
  if (e != nullptr) {
    const float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
    // Zero counts as a set value; only a negative one falls through to the group or the current
    // size.
    if (v >= 0.0f) return atLeastMinimum(v);
  }
  if (const LayoutGroup* g = EnabledOn<LayoutGroup>(go)) return atLeastMinimum(GroupPreferred(*g, rt, axis));
  return atLeastMinimum(controlledByParent ? 0.0f : Axis(rt.rect().size(), axis));
}

void Layout::Rebuild(RectTransform& root) { Visit(root); }

void Layout::RebuildAll() {
  Canvas::ForEachActiveCanvas([](Canvas& c) {
    // Nested canvases are left to the walk from their root.
    if (!c.isRootCanvas()) return;
    if (RectTransform* rt = c.GetComponent<RectTransform>().TryGet()) Rebuild(*rt);
  });
}

}  // namespace engine
