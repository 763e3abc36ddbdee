/*
 * Animates a button's scale around a stored rest scale, which Awake records. A press shrinks the
 * button, leaving it eases back, and a click snaps to rest and punches from there. The clicked
 * flag tells the exit handler whether the press already ended in a click.
 */
#include "toolkit/widgets/ButtonFeedback.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace Tarnvale::Utils {

// Calling this while a tween is moving the scale would store a passing size as the rest scale.
void ButtonFeedback::UpdateLocalScale() { localScale = transform().localScale(); }

void ButtonFeedback::Awake() { UpdateLocalScale(); }

void ButtonFeedback::OnEnable() {
  if (!useStartBounceAnimation) return;
  SettleTweens();
  Punch(startBounce);
}

void ButtonFeedback::OnPointerDown(engine::PointerEventData& /*eventData*/) {
  SettleTweens();
  clicked = false;
  ScaleTo(localScale * highlightScale);
}

void ButtonFeedback::OnPointerExit(engine::PointerEventData& /*eventData*/) {
  // A finger that lifts after its click leaves too: the click's punch plays on.
  if (clicked) return;
  SettleTweens();
  ScaleTo(localScale);
}

void ButtonFeedback::OnPointerClick(engine::PointerEventData& /*eventData*/) {
  SettleTweens();
  clicked = true;
  // Completing the press tween leaves the button at its shrunken size, so rest is restored before
  // the punch.
  transform().SetLocalScale(localScale);
  if (clickBounce != 0.0f) Punch(clickBounce);
}

void ButtonFeedback::SettleTweens() { engine::Tween::CompleteTarget(transform(), false); }

void ButtonFeedback::Punch(float strength) {
  engine::Tween::PunchScale(engine::Ref<engine::Transform>(transform()), localScale * strength, bounceDuration, 1,
                            0.0f);
}

void ButtonFeedback::ScaleTo(const engine::Vector3& scale) {
  engine::Tween::ScaleTo(engine::Ref<engine::Transform>(transform()), scale, scaleDuration)
      ->SetEase(engine::Ease::OutSine);
}

}  // namespace Tarnvale::Utils
