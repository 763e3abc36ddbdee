/*
 * Funnels each value change, from code or pointer, through Set, which clamps, stores, moves the
 * fill and handle, and then notifies. A pointer position becomes a 0 to 1 fraction along the
 * slider's rectangle and from that a value between the limits. The range setters push the stored
 * value through the same path.
 */
#include "engine/ui/Slider.h"

#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

bool Reversed(Slider::Direction d) { return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom; }
int AxisOf(Slider::Direction d) {
  return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft ? 0 : 1;
}

}  // namespace

float Slider::ClampValue(float v) const {
  // Rounded first, so that a whole-number slider never leaves its range.
  if (wholeNumbers_) v = Mathf::Round(v);
  return Mathf::Clamp(v, minValue_, maxValue_);
}

void Slider::Set(float v, bool notify) {
  const float clamped = ClampValue(v);
  if (clamped == value_) return;
  value_ = clamped;
  UpdateVisuals();
  // Listeners run last, so they find the new value stored and the visuals already moved.
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  if (v == minValue_) return;
  minValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (v == maxValue_) return;
  maxValue_ = v;
  Set(value_, true);
  // Set returns early when the value survives the new range, but its place along the slider still
  // moves: 5 sits at 0.5 in 0 to 10 and at 0.25 in 0 to 20.
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
  if (v == wholeNumbers_) return;
  wholeNumbers_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  if (Mathf::Approximately(minValue_, maxValue_)) return 0.0f;
  return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(minValue_, maxValue_, v)); }

void Slider::UpdateVisuals() {
  const int axis = AxisOf(direction);
  const float n = normalizedValue();
  const bool reversed = Reversed(direction);
  if (RectTransform* fill = fillRect.TryGet()) {
    // Only the anchors on the slider's axis change. Reversed at 0.25, the fill spans 0.75 to 1.
    Vector2 amin = fill->anchorMin(), amax = fill->anchorMax();
    (axis == 0 ? amin.x : amin.y) = reversed ? 1.0f - n : 0.0f;
    (axis == 0 ? amax.x : amax.y) = reversed ? 1.0f : n;
    fill->SetAnchorMin(amin);
    fill->SetAnchorMax(amax);
  }
  if (RectTransform* handle = handleRect.TryGet()) {
    Vector2 amin = handle->anchorMin(), amax = handle->anchorMax();
    const float at = reversed ? 1.0f - n : n;
    (axis == 0 ? amin.x : amin.y) = at;
    (axis == 0 ? amax.x : amax.y) = at;
    handle->SetAnchorMin(amin);
    handle->SetAnchorMax(amax);
  }
}

void Slider::SetFromPointer(const PointerEventData& eventData) {
  const RectTransform* rt = GetComponent<RectTransform>().TryGet();
  Vector2 local;
  if (rt == nullptr || !rt->ScreenPointToLocalPoint(eventData.position, local)) return;
  const Rect r = rt->rect();
  const int axis = AxisOf(direction);
  const float length = axis == 0 ? r.width : r.height;
  if (length <= 0.0f) return;
  // Subtracting the rectangle's origin makes the pivot irrelevant: with x -50 and width 200, local
  // 0 gives 0.25.
  float n = Mathf::Clamp01(((axis == 0 ? local.x : local.y) - (axis == 0 ? r.x : r.y)) / length);
  if (Reversed(direction)) n = 1.0f - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left || !AcceptsPointer()) return;
  SetFromPointer(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left || !AcceptsPointer()) return;
  SetFromPointer(eventData);
}

}  // namespace engine
