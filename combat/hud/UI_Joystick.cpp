/*
 * Turns one finger's presses and drags into a direction and two events. A press records the
 * finger, places the background and runs the first drag step; DragStep clamps the knob and derives
 * the direction from where it ends up; a release or OnDisable puts the parts back. Listeners get
 * Direction(), scaled by a curve that is 1 throughout unless configured otherwise.
 */
#include "combat/hud/UI_Joystick.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UITweens.h"

using engine::Vector2;
using engine::Vector3;

namespace {

Vector2 Flat(const Vector3& v) { return Vector2(v.x, v.y); }

}  // namespace

UI_Joystick::UI_Joystick() : MagnitudeMultiplier({engine::Keyframe(0.0f, 1.0f),
                                                  engine::Keyframe(1.0f, 1.0f)}) {}

void UI_Joystick::Awake() {
  if (background) *startPos = Flat(background->transform().position());
}

Vector2 UI_Joystick::Direction() const {
  const Vector2 d = *m_Direction;
  return d * MagnitudeMultiplier.Evaluate(d.magnitude());
}

void UI_Joystick::OnPointerDown(engine::PointerEventData& eventData) {
  *touchID = eventData.pointerId;
  OnSelectionStateChanged.Invoke(true);
  if (allowBackgroundMove && background) {
    engine::Transform& t = background->transform();
    // A move home may still be running; finished first, it cannot pull the background away from
    // the thumb.
    engine::Tween::CompleteTarget(t);
    t.SetPosition(Vector3(eventData.position.x, eventData.position.y, t.position().z));
  }
  // Runs after the move, so a background that jumped gives a zero offset at first, while a fixed
  // one can give a direction straight from the press.
  OnDrag(eventData);
  FadeGroup(1.0f);
}

void UI_Joystick::OnDrag(engine::PointerEventData& eventData) {
  if (eventData.pointerId == *touchID) DragStep(eventData);
  OnJoystickDrag.Invoke(Direction());
}

void UI_Joystick::DragStep(const engine::PointerEventData& eventData) {
  if (!background || !knob) return;
  const Vector3 centre = background->transform().position();
  Vector2 offset = eventData.position - Flat(centre);
  // With radius 100, a finger at (300, 400) from the centre is pulled in to (60, 80), giving
  // direction (0.6, 0.8).
  if (offset.magnitude() > radius) offset = offset.normalized() * radius;
  knob->transform().SetPosition(Vector3(centre.x + offset.x, centre.y + offset.y, knob->transform().position().z));
  // The axis lock comes after the clamp and before the direction is read back from the knob, so
  // the direction reflects the lock too.
  if (moveType == JoystickMoveType::X) {
    knob->SetAnchoredPosition(Vector2(knob->anchoredPosition().x, 0.0f));
  } else if (moveType == JoystickMoveType::Y) {
    knob->SetAnchoredPosition(Vector2(0.0f, knob->anchoredPosition().y));
  }
  // A zero radius would divide by zero: such a stick reports no direction.
  *m_Direction = radius > 0.0f ? (Flat(knob->transform().position()) - Flat(centre)) / radius : Vector2();
}

void UI_Joystick::OnPointerUp(engine::PointerEventData& eventData) {
  if (allowBackgroundMove) MoveBackgroundHome();
  if (eventData.pointerId == *touchID) {
    if (knob) knob->transform().SetLocalPosition(Vector3::zero());
    if (resetOnRelease) *m_Direction = Vector2();
  }
  // The direction is settled before the events go out: when the tracked finger lifts, listeners
  // receive zero with resetOnRelease and the last direction without it.
  OnSelectionStateChanged.Invoke(false);
  OnJoystickDrag.Invoke(Direction());
  FadeGroup(0.2f);
}

void UI_Joystick::OnDisable() {
  MoveBackgroundHome();
  if (knob) knob->transform().SetLocalPosition(Vector3::zero());
  if (resetOnRelease) *m_Direction = Vector2();
  FadeGroup(0.2f);
}

void UI_Joystick::MoveBackgroundHome() {
  if (!background) return;
  engine::Transform& t = background->transform();
  engine::Tween::CompleteTarget(t);
  engine::Tween::MoveTo(engine::Ref<engine::Transform>(&t), Vector3(startPos->x, startPos->y, t.position().z), 0.1f);
}

void UI_Joystick::FadeGroup(float alpha) {
  if (!group) return;
  engine::Tween::CompleteTarget(*group);
  engine::UITweens::Fade(group, alpha, 0.1f);
}
