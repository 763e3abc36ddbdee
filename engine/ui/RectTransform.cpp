/*
 * Turns anchors, pivot and size delta into a rectangle, and converts between anchored values and
 * the Transform's local position. The conversions meet in AnchorReference, which needs the
 * parent's rect(), which in turn needs its own parent's size, so a single read may climb to the
 * topmost rectangle. Writes to anchors, pivot or size go through KeepAnchoredPositions, which
 * saves the anchored positions of the whole subtree, makes the change and rewrites the local
 * positions. The screen point tests build on rect() and the world transform.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/detail/Axis.h"

namespace engine {

using ui_detail::At;

namespace {

// Goes down through direct children that have a RectTransform. A child without one ends the
// descent: a rectangle below it has no parentRect(), so its reference point is zero and no change
// up here can move it.
void CollectRects(RectTransform& rt, std::vector<std::pair<RectTransform*, Vector2>>& out) {
  out.emplace_back(&rt, rt.anchoredPosition());
  Transform& t = rt.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    Ref<RectTransform> child = t.GetChild(i)->gameObject().GetComponent<RectTransform>();
    if (RectTransform* c = child.TryGet()) CollectRects(*c, out);
  }
}

}  // namespace

RectTransform::RectTransform() { detail::LinkUIModule(); }

// Looks at the immediate parent only, so a plain Transform between two rectangles makes the lower
// one behave as a root.
RectTransform* RectTransform::parentRect() const {
  Ref<Transform> parent = transform().parent();
  if (parent.IsNull()) return nullptr;
  return parent->gameObject().GetComponent<RectTransform>().TryGet();
}

Vector2 RectTransform::ParentSize() const {
  const RectTransform* p = parentRect();
  return p == nullptr ? Vector2::zero() : p->rect().size();
}

// The point, in the parent's local space, from which the anchored position is measured: the spot
// between the two anchors picked by the pivot. With a parent 200 wide and pivot 0.5, its left edge
// is at -100; anchors 0 to 1 and an own pivot of 0.25 give -100 + 200 * 0.25 = -50.
Vector2 RectTransform::AnchorReference() const {
  const RectTransform* p = parentRect();
  if (p == nullptr) return Vector2::zero();
  const Rect pr = p->rect();
  const Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
  return pr.position() + Vector2::Scale(pr.size(), anchor);
}

template<class F>
void RectTransform::KeepAnchoredPositions(F change) {
  std::vector<std::pair<RectTransform*, Vector2>> kept;
  // Must come before the change: anchored positions are computed from the rectangles, so reading
  // them afterwards would give values already shifted by the new size or anchors.
  CollectRects(*this, kept);
  change();
  for (auto& [rt, anchored] : kept) rt->SetAnchoredPosition(anchored);
}

void RectTransform::SetAnchorMin(Vector2 v) {
  KeepAnchoredPositions([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vector2 v) {
  KeepAnchoredPositions([&] { anchorMax_ = v; });
}
void RectTransform::SetPivot(Vector2 v) {
  KeepAnchoredPositions([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vector2 v) {
  KeepAnchoredPositions([&] { sizeDelta_ = v; });
}

// Without a parent rectangle the reference is zero, and this is just the local x and y.
Vector2 RectTransform::anchoredPosition() const {
  const Vector3 p = transform().localPosition();
  return Vector2(p.x, p.y) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  const Vector2 ref = AnchorReference();
  const Vector3 p = transform().localPosition();
  transform().SetLocalPosition({ref.x + v.x, ref.y + v.y, p.z});
}

Vector3 RectTransform::anchoredPosition3D() const {
  const Vector2 a = anchoredPosition();
  return {a.x, a.y, transform().localPosition().z};
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
  const Vector2 ref = AnchorReference();
  transform().SetLocalPosition({ref.x + v.x, ref.y + v.y, v.z});
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
  const Vector2 offset = v - offsetMin();
  const Vector2 anchored = anchoredPosition() + Vector2::Scale(offset, Vector2::one() - pivot_);
  SetSizeDelta(sizeDelta_ - offset);
  SetAnchoredPosition(anchored);
}

void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 offset = v - offsetMax();
  const Vector2 anchored = anchoredPosition() + Vector2::Scale(offset, pivot_);
  SetSizeDelta(sizeDelta_ + offset);
  SetAnchoredPosition(anchored);
}

Rect RectTransform::rect() const {
  // The anchors contribute their share of the parent and sizeDelta_ is added on top: a parent 200
  // wide, anchors 0 to 1 and a delta of -20 give 180. A root has a parent size of zero, so its
  // size is sizeDelta_ itself.
  const Vector2 size = Vector2::Scale(ParentSize(), anchorMax_ - anchorMin_) + sizeDelta_;
  return Rect(-Vector2::Scale(pivot_, size), size);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int a = static_cast<int>(axis);
  Vector2 delta = sizeDelta_;
  // Solves the size formula of rect() for the delta: size 50 in a parent 200 wide with anchors 0
  // to 0.5 needs 50 - 100 = -50.
  At(delta, a) = size - At(ParentSize(), a) * (At(anchorMax_, a) - At(anchorMin_, a));
  SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int a = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool far = edge == Edge::Top || edge == Edge::Right;
  const float end = far ? 1.0f : 0.0f;
  Vector2 anchored = anchoredPosition();
  KeepAnchoredPositions([&] {
    // Both anchors meet at the edge, so the parent's size drops out and sizeDelta_ is the full
    // size on this axis.
    At(anchorMin_, a) = end;
    At(anchorMax_, a) = end;
    At(sizeDelta_, a) = size;
  });
  // The anchored position refers to the pivot, so the part of the size between pivot and edge is
  // added to the inset. Inset 10, size 100 and pivot 0.5 give 60 from the left edge and -60 from
  // the right one.
  At(anchored, a) = far ? -inset - size * (1.0f - At(pivot_, a)) : inset + size * At(pivot_, a);
  SetAnchoredPosition(anchored);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vector3(r.xMin(), r.yMin(), 0.0f), Vector3(r.xMin(), r.yMax(), 0.0f), Vector3(r.xMax(), r.yMax(), 0.0f),
          Vector3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  std::array<Vector3, 4> corners = GetLocalCorners();
  for (Vector3& c : corners) c = transform().TransformPoint(c);
  return corners;
}

// Intersects a ray through the screen point with the plane through this element's position. The
// distance may be negative, so planes on either side of z = 0 are hit. On false, worldPoint keeps
// its old value.
bool RectTransform::ScreenPointToWorldPoint(Vector2 screenPoint, Vector3& worldPoint) const {
  const Vector3 normal = transform().rotation() * Vector3::forward();
  const Vector3 origin(screenPoint.x, screenPoint.y, 0.0f);
  const float denom = normal.z;  // the screen ray runs along +z
  if (std::fabs(denom) < 1e-6f) return false;
  const float t = Vector3::Dot(normal, transform().position() - origin) / denom;
  worldPoint = Vector3(origin.x, origin.y, origin.z + t);
  return true;
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& localPoint) const {
  Vector3 world;
  if (!ScreenPointToWorldPoint(screenPoint, world)) return false;
  const Vector3 local = transform().InverseTransformPoint(world);
  localPoint = Vector2(local.x, local.y);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  Vector2 local;
  return ScreenPointToLocalPoint(screenPoint, local) && rect().Contains(local);
}

}  // namespace engine
