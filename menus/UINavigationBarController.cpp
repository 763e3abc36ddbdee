/*
 * Runs a tab bar in which one index selects both a button and a panel. Start wires the buttons if
 * asked, and may then fire the default button's click, so the first panel opens by the same path
 * as a later press: GoToPanel, then AnimateButton for the tabs that change.
 */
#include "menus/UINavigationBarController.h"

#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"

void UINavigationBarController::Start() {
  // Bound at start rather than when created: scene code fills the lists after adding the component.
  if (AutoAddEventsToButtons) BindButtons();
  // Comes after BindButtons because the click reaches GoToPanel only through a handler already
  // subscribed.
  if (AutoClickFirstButton && DefaultActiveButton) DefaultActiveButton->onClick.Invoke();
}

void UINavigationBarController::BindButtons() {
  for (std::size_t i = 0; i < Buttons.size(); ++i) {
    if (!Buttons[i]) continue;
    const int index = static_cast<int>(i);
    Buttons[i]->onClick.Subscribe(LifeToken(), [this, index] { GoToPanel(index); });
  }
}

void UINavigationBarController::GoToPanel(int index) {
  // Pressing the open tab again does nothing; m_LastIndex starts at -1, so a first call with 0
  // passes.
  if (index == *m_LastIndex) return;
  const int previous = *m_LastIndex;
  m_LastIndex = index;
  // Going from 2 to 0 disables and grows button 0, shrinks button 2, and leaves the others
  // clickable without animation.
  for (std::size_t i = 0; i < Buttons.size(); ++i) {
    const int at = static_cast<int>(i);
    if (Buttons[i]) Buttons[i]->interactable = at != index;
    if (i < Panels.size() && Panels[i]) Panels[i]->SetActive(at == index);
    if (at == index) {
      AnimateButton(Buttons[i], true);
    } else if (at == previous) {
      AnimateButton(Buttons[i], false);
    }
  }
}

void UINavigationBarController::AnimateButton(const engine::Ref<engine::Button>& button, bool in) {
  if (!button) return;
  engine::Ref<engine::Animator> animator = button->GetComponent<engine::Animator>();
  if (!animator) return;
  // A quick second switch must not leave the older tween writing the same parameter.
  engine::Tween::KillTarget(*animator);
  auto tween = engine::Tween::Float(0.0f, 1.0f, AnimationDuration, [animator, in](float t) {
    if (engine::Animator* a = animator.TryGet()) a->SetFloat(kSizeParameter, in ? t : 1.0f - t);
  });
  tween->SetEase(in ? ButtonInterpolationIn : ButtonInterpolationOut);
  tween->SetTarget(*animator);
}
