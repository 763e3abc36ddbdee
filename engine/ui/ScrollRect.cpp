/*
 * Moves the content's anchored position in answer to drags, the wheel, inertia and normalized
 * positions. A drag stores its start in OnBeginDrag, and OnDrag derives each position from that
 * start. Meanwhile LateUpdate measures the velocity, and once the drag ends it uses that velocity
 * to let the content glide. Drag, wheel and glide all correct their target with ClampOffset and
 * write through SetContentAnchoredPosition, which holds locked axes still. LateUpdate also
 * compares positions between frames and raises onValueChanged.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/Axis.h"

namespace engine {

using ui_detail::At;

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.TryGet()) return v;
  return GetComponent<RectTransform>().TryGet();
}

bool ScrollRect::Bounds(Rect& view, Rect& contentBounds) const {
  const RectTransform* v = View();
  const RectTransform* c = content.TryGet();
  if (v == nullptr || c == nullptr) return false;
  view = v->rect();
  Vector2 min(Mathf::Infinity, Mathf::Infinity), max(Mathf::NegativeInfinity, Mathf::NegativeInfinity);
  // Going through world space takes the content's own scale and rotation into account; the result
  // is the upright box around the four corners.
  for (const Vector3& corner : c->GetWorldCorners()) {
    const Vector3 local = v->transform().InverseTransformPoint(corner);
    min = Vector2::Min(min, Vector2(local.x, local.y));
    max = Vector2::Max(max, Vector2(local.x, local.y));
  }
  const Vector2 size = max - min;
  for (int axis = 0; axis < 2; ++axis) {
    const float excess = At(view.size(), axis) - At(size, axis);
    if (excess > 0.0f) {
      // The missing size is shared out by the pivot. A view 300 high, content 100 high and pivot y
      // of 1 give an excess of 200, all added below, so short content stays at the top.
      At(min, axis) -= excess * At(c->pivot(), axis);
      At(max, axis) += excess * (1.0f - At(c->pivot(), axis));
    }
  }
  contentBounds = Rect::MinMaxRect(min.x, min.y, max.x, max.y);
  return true;
}

// The hidden part is what the content has beyond the view. A view from 0 to 100 and content from
// -50 to 250 hide 200, so the position is (0 + 50) / 200 = 0.25. When nothing is hidden the
// division is avoided and the result is 0 or 1.
float ScrollRect::NormalizedPosition(int axis) const {
  Rect view, bounds;
  if (!Bounds(view, bounds)) return 0.0f;
  const float hidden = At(bounds.size(), axis) - At(view.size(), axis);
  const float viewMin = At(view.min(), axis);
  const float contentMin = At(bounds.min(), axis);
  if (hidden <= 1e-4f) return viewMin > contentMin ? 1.0f : 0.0f;
  return (viewMin - contentMin) / hidden;
}

void ScrollRect::SetNormalizedPosition(int axis, float value) {
  Rect view, bounds;
  RectTransform* c = content.TryGet();
  if (c == nullptr || !Bounds(view, bounds)) return;
  const float hidden = At(bounds.size(), axis) - At(view.size(), axis);
  // Inverse of NormalizedPosition: with view minimum 0, 200 hidden and value 0.5, the content's
  // minimum belongs at -100. The value is not limited to 0..1 and movementType is not consulted.
  const float wantedMin = At(view.min(), axis) - value * hidden;
  const float delta = wantedMin - At(bounds.min(), axis);
  if (std::fabs(delta) <= 0.01f) return;
  Vector2 p = c->anchoredPosition();
  At(p, axis) += delta;
  c->SetAnchoredPosition(p);
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
  SetNormalizedPosition(0, v.x);
  SetNormalizedPosition(1, v.y);
}

// Returns a correction to add to the target, not the target itself. With a view from 0 to 100 and
// content from -50 to 250, a delta of 80 would put the minimum at 30 and open a gap, so the offset
// is -30. Bounds makes the content at least as large as the view, so one side per axis needs
// correcting. Locked axes get 0.
Vector2 ScrollRect::ClampOffset(Vector2 delta) const {
  Vector2 offset;
  Rect view, bounds;
  if (movementType == MovementType::Unrestricted || !Bounds(view, bounds)) return offset;
  const Vector2 min = bounds.min() + delta;
  const Vector2 max = bounds.max() + delta;
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical)) continue;
    if (At(min, axis) > At(view.min(), axis)) {
      At(offset, axis) = At(view.min(), axis) - At(min, axis);
    } else if (At(max, axis) < At(view.max(), axis)) {
      At(offset, axis) = At(view.max(), axis) - At(max, axis);
    }
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content.TryGet();
  if (c == nullptr) return;
  const Vector2 current = c->anchoredPosition();
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (!position.Equals(current)) c->SetAnchoredPosition(position);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left) return;
  // Stops a running glide before the drag itself begins.
  velocity_ = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  const RectTransform* v = View();
  const RectTransform* c = content.TryGet();
  if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || v == nullptr || c == nullptr) return;
  Vector2 local;
  // When the point cannot be projected, dragging_ stays false and the following OnDrag calls do
  // nothing.
  if (!v->ScreenPointToLocalPoint(eventData.position, local)) return;
  pointerStartLocal_ = local;
  contentStartPosition_ = c->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  const RectTransform* v = View();
  const RectTransform* c = content.TryGet();
  if (!*dragging_ || eventData.button != PointerButton::Left || !isActiveAndEnabled() || v == nullptr ||
      c == nullptr) {
    return;
  }
  Vector2 local;
  if (!v->ScreenPointToLocalPoint(eventData.position, local)) return;
  // Measured from the start of the drag, not summed up from steps, so the part cut off by clamping
  // is not lost. If the limit is 50 and the pointer has gone 80, the content moves back only once
  // the pointer is below 50 again.
  Vector2 position = *contentStartPosition_ + (local - *pointerStartLocal_);
  position += ClampOffset(position - c->anchoredPosition());
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left) return;
  // The velocity is kept on purpose: LateUpdate uses it from now on for the glide.
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
  const RectTransform* c = content.TryGet();
  if (!isActiveAndEnabled() || c == nullptr) return;
  Vector2 delta = eventData.scrollDelta;
  // Wheel up shows what is above: the content moves down.
  delta.y = -delta.y;
  // With one axis allowed, the stronger wheel direction drives it. For horizontal only, a
  // scrollDelta of (0, 2) is first flipped to (0, -2) and then becomes (-2, 0).
  if (vertical && !horizontal) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0.0f;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0.0f;
  }
  Vector2 position = c->anchoredPosition() + delta * scrollSensitivity;
  position += ClampOffset(position - c->anchoredPosition());
  SetContentAnchoredPosition(position);
}

// Forgets the last position, so the first LateUpdate after enabling only records where the content
// is. Moves made while disabled cause neither a velocity nor an event.
void ScrollRect::OnEnable() { hasPrev_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = Vector2::zero();
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.TryGet();
  if (c == nullptr) return;
  // Unscaled time keeps the glide going when game time is slowed or stopped.
  const float dt = Time::unscaledDeltaTime();
  Vector2 position = c->anchoredPosition();

  if (!*dragging_ && !velocity_->Equals(Vector2::zero())) {
    Vector2 v = *velocity_;
    if (inertia) {
      for (int axis = 0; axis < 2; ++axis) {
        // The power makes the slowdown independent of the frame rate: at a rate of 0.135, a
        // velocity of 1000 is 135 after one second, however many frames that took. Below 1 unit
        // per second the axis stops, as the decay alone would never reach zero.
        At(v, axis) *= std::pow(decelerationRate, dt);
        if (std::fabs(At(v, axis)) < 1.0f) At(v, axis) = 0.0f;
        At(position, axis) += At(v, axis) * dt;
      }
    } else {
      v = Vector2::zero();
    }
    const Vector2 offset = ClampOffset(position - c->anchoredPosition());
    position += offset;
    // A correction means the content has reached its limit, so the velocity on that axis ends
    // there.
    if (offset.x != 0.0f) v.x = 0.0f;
    if (offset.y != 0.0f) v.y = 0.0f;
    velocity_ = v;
    SetContentAnchoredPosition(position);
    // Read back because locked axes were not moved, and the comparison below needs the real
    // position.
    position = c->anchoredPosition();
  }

  if (*dragging_ && inertia && dt > 0.0f && *hasPrev_) {
    const Vector2 newVelocity = (position - *prevPosition_) / dt;
    // Blends towards the newest speed instead of taking it over, so one uneven frame has little
    // effect: at dt 0.02 it goes a fifth of the way. Holding the pointer still lets the velocity
    // fade before release.
    velocity_ = Vector2::Lerp(*velocity_, newVelocity, dt * 10.0f);
  }

  if (!*hasPrev_) {
    prevPosition_ = position;
    hasPrev_ = true;
  } else if (!prevPosition_->Equals(position)) {
    // Stored after the velocity was measured from the old value, and before the event, so a move
    // made by a listener is noticed in the next LateUpdate.
    prevPosition_ = position;
    onValueChanged.Invoke(normalizedPosition());
  }
}

}  // namespace engine
