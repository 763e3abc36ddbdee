/*
 * A set of independent menu behaviours: a timed button click, drag forwarding from a child
 * control, a tweened scroll to an element, a toggle choice by distance and a link opener. They
 * share no state. Those that need a scroll view or toggle array look it up on first use and keep
 * it, looking again while it is empty. The timer and the toggle choice run each frame in Update;
 * the others act when called.
 */
#include "menus/MenuWidgets.h"

#include <cmath>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/TimeSpan.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "toolkit/widgets/ToggleButton.h"

void AutoClickButtonAfterSeconds::OnEnable() {
  // Unscaled time keeps the countdown running while the game's time scale is zero. Each enable
  // starts it again from the beginning.
  m_StartTime = engine::Time::unscaledTime();
  m_Active = true;
}

void AutoClickButtonAfterSeconds::Update() {
  if (!*m_Active) return;
  const float t = engine::Time::unscaledTime() - *m_StartTime;
  ApplyValue(t);
  CheckComplete(t);
}

void AutoClickButtonAfterSeconds::ApplyValue(float timePassed) {
  if (TextLabel) {
    // With Seconds at 5 and 1.2 passed, the inverse timer has 3.8 and shows 3, the plain one shows
    // 1. The absolute value below keeps a last frame that overshoots Seconds from giving a
    // negative time.
    const float shown = InverseTimer ? Seconds - timePassed : timePassed;
    // Whole seconds only; the fraction is dropped.
    TextLabel->text = engine::TimeSpan::FromSeconds(std::trunc(std::fabs(shown))).ToString(Format);
  }
  // The test on Seconds prevents a division by zero. With 2 of 5 seconds passed the inverse fill
  // is 0.6 and the plain one 0.4.
  if (Fill && Seconds > 0.0f) Fill->SetFillAmount(InverseFill ? 1.0f - timePassed / Seconds : timePassed / Seconds);
}

void AutoClickButtonAfterSeconds::CheckComplete(float timePassed) {
  if (timePassed < Seconds) return;
  // Cleared before the click: a handler that disables and enables this object starts a new
  // countdown, which clearing afterwards would cancel.
  m_Active = false;
  if (engine::Ref<engine::Button> button = GetComponent<engine::Button>()) button->onClick.Invoke();
}

engine::ScrollRect* PassScrollDataToParentScrollComponent::Scroll() {
  if (!*m_ScrollRect) m_ScrollRect = GetComponentInParent<engine::ScrollRect>();
  return m_ScrollRect->TryGet();
}

void PassScrollDataToParentScrollComponent::OnInitializePotentialDrag(engine::PointerEventData& eventData) {
  if (engine::ScrollRect* s = Scroll()) s->OnInitializePotentialDrag(eventData);
}

void PassScrollDataToParentScrollComponent::OnBeginDrag(engine::PointerEventData& eventData) {
  if (engine::ScrollRect* s = Scroll()) s->OnBeginDrag(eventData);
}

void PassScrollDataToParentScrollComponent::OnDrag(engine::PointerEventData& eventData) {
  if (engine::ScrollRect* s = Scroll()) s->OnDrag(eventData);
}

void PassScrollDataToParentScrollComponent::OnEndDrag(engine::PointerEventData& eventData) {
  if (engine::ScrollRect* s = Scroll()) s->OnEndDrag(eventData);
}

void ScrollAnimator::AnimateTo(const engine::Ref<engine::RectTransform>& target) {
  if (!*m_ScrollRect) m_ScrollRect = GetComponent<engine::ScrollRect>();
  engine::ScrollRect* scroll = m_ScrollRect->TryGet();
  if (scroll == nullptr || !scroll->content || !target) return;
  engine::RectTransform& content = *scroll->content;
  // Measured in the content's own space, so the result does not depend on how far the view is
  // scrolled now.
  const float y = content.transform().InverseTransformPoint(target->transform().position()).y;
  const float height = content.rect().height;
  OnAnimationStart.Invoke();
  // A scroll still running on this view ends first, with its own end notice.
  engine::Tween::CompleteTarget(*scroll, true);
  const float from = scroll->verticalNormalizedPosition();
  // With content 1000 high, a target at y 0 gives 1 and one at y -250 gives 0.75, so the formula
  // fits content whose origin is at its top edge. Content without height gives 1.
  const float to = height > 0.0f ? (y + height) / height : 1.0f;
  const engine::Ref<engine::ScrollRect> view = *m_ScrollRect;
  const engine::Ref<ScrollAnimator> self(this);
  // The tween can outlive the view and this component, so its callbacks hold Refs and test them.
  auto tween = engine::Tween::Float(from, to, Duration, [view](float v) {
    if (engine::ScrollRect* s = view.TryGet()) s->SetVerticalNormalizedPosition(v);
  });
  tween->SetEase(Ease);
  tween->SetTarget(*scroll);
  tween->OnComplete([self] {
    if (ScrollAnimator* a = self.TryGet()) a->OnAnimationEnd.Invoke();
  });
}

void ToggleArrayBasedOnClosestPosition::Update() {
  if (!*m_ToggleArray) m_ToggleArray = GetComponent<Tarnvale::Utils::ToggleArray>();
  Tarnvale::Utils::ToggleArray* array = m_ToggleArray->TryGet();
  if (array == nullptr || !CenterTarget) return;
  int nearest = 0;
  float best = std::numeric_limits<float>::infinity();
  const float centre = CenterTarget->position().y;
  for (std::size_t i = 0; i < Points.size(); ++i) {
    // Empty slots are skipped without shifting the index, which must match that of the toggle
    // button.
    if (!Points[i]) continue;
    const float distance = std::fabs(Points[i]->position().y - centre);
    // On a tie the later point wins.
    if (distance <= best) {
      best = distance;
      nearest = static_cast<int>(i);
    }
  }
  if (nearest == *m_LastActiveIndex) return;
  m_LastActiveIndex = nearest;
  if (nearest >= static_cast<int>(array->toggleButtons.size())) return;
  const engine::Ref<Tarnvale::Utils::ToggleButton> button = array->toggleButtons[static_cast<std::size_t>(nearest)];
  if (!button) return;
  button->SetValue(true, false);
  array->ToggleGroupOffExcept(button);
}

void ToggleArrayBasedOnClosestPosition::OnValidate() {
  if (!*m_ToggleArray) m_ToggleArray = GetComponent<Tarnvale::Utils::ToggleArray>();
  if (Tarnvale::Utils::ToggleArray* array = m_ToggleArray->TryGet()) Points.resize(array->toggleButtons.size());
}

void OpenURL::BUTTON_OpenUrl() { engine::Application::OpenURL(URL); }
