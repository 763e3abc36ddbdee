#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// The rectangle of a UI element, kept beside the object's Transform. The Transform's local position stays the one
// truth for where the element is; anchored values are read from it against the parent's rectangle. Changing size,
// anchors or pivot keeps the anchored position of this element and of every element below it, so children stay
// pinned to their anchors. Sibling order is the Transform's.
class RectTransform : public Component {
  ENGINE_TYPE(RectTransform, "Engine.RectTransform", Component)

 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Top, Bottom };

  RectTransform();
  RectTransform(const RectTransform& other) = default;

  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v);
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v);
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 v);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);

  // Pivot relative to the anchor reference point, in the parent's units.
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 v);
  Vector3 anchoredPosition3D() const;
  void SetAnchoredPosition3D(Vector3 v);
  // Lower-left and upper-right corners relative to the anchors.
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 v);

  // In local space: the pivot is the origin.
  Rect rect() const;
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors both ends of `axis` to `edge` of the parent and places the element `inset` from it.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Bottom left, top left, top right, bottom right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;

  // The parent's rectangle, or null when the parent has none (or there is no parent).
  RectTransform* parentRect() const;

  // Screen points on the overlay canvas are canvas world points (pixels, origin bottom left). These follow the
  // point into the plane of this rectangle; false when the plane is edge-on.
  bool ScreenPointToWorldPoint(Vector2 screenPoint, Vector3& worldPoint) const;
  bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& localPoint) const;
  bool ContainsScreenPoint(Vector2 screenPoint) const;

 private:
  Vector2 ParentSize() const;
  Vector2 AnchorReference() const;
  template<class F>
  void KeepAnchoredPositions(F change);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace engine
