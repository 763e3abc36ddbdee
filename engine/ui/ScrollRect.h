#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class RectTransform;

// A scroll view: dragging moves `content` inside `viewport` (its own rectangle when unset) on the allowed axes.
// Normalized positions run 0..1 from left to right and from bottom to top. With inertia the content keeps its
// release velocity and slows by decelerationRate per second; Clamped keeps the content covering the viewport.
// onValueChanged reports the normalized position after LateUpdate whenever the content moved.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  ENGINE_TYPE(ScrollRect, "Engine.ScrollRect", Behaviour)

 public:
  enum class MovementType { Unrestricted, Clamped };

  ScrollRect() = default;
  ScrollRect(const ScrollRect& other) = default;

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1.0f;
  Event<Vector2> onValueChanged;

  Vector2 velocity() const { return *velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vector2::zero(); }
  bool dragging() const { return *dragging_; }

  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 v);
  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(0, v); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(1, v); }

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  RectTransform* View() const;
  // Content bounds in the viewport's local space, grown to the viewport's size around the content's pivot when
  // smaller, as Clamped measures them.
  bool Bounds(Rect& view, Rect& contentBounds) const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(int axis, float value);
  // The move that brings the content back inside (Clamped) when it is moved by `delta`.
  Vector2 ClampOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);

  NonSerialized<Vector2> velocity_;
  NonSerialized<bool> dragging_{false};
  NonSerialized<Vector2> pointerStartLocal_;
  NonSerialized<Vector2> contentStartPosition_;
  NonSerialized<Vector2> prevPosition_;
  NonSerialized<bool> hasPrev_{false};
};

}  // namespace engine
