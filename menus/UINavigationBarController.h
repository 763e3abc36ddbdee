/*
 * Declares the tab bar component, whose buttons and panels are two parallel lists filled from
 * outside. The remembered index links one switch to the next: it tells which tab to shrink and
 * which request to ignore.
 */
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace engine {
class Button;
}

// The menu's tab bar: button i opens panel i and grows its "Size"; the previous tab's button shrinks back.
class UINavigationBarController : public engine::Behaviour {
  ENGINE_TYPE(UINavigationBarController, "UINavigationBarController", engine::Behaviour)

 public:
  static constexpr const char* kSizeParameter = "Size";

  UINavigationBarController() = default;
  UINavigationBarController(const UINavigationBarController&) = default;

  bool AutoAddEventsToButtons = false;
  // Fires DefaultActiveButton's click at start, which opens a panel only if that button has a
  // handler.
  bool AutoClickFirstButton = false;
  engine::Ease ButtonInterpolationIn = engine::Ease::OutQuad;
  engine::Ease ButtonInterpolationOut = engine::Ease::OutQuad;
  float AnimationDuration = 0.2f;
  engine::Ref<engine::Button> DefaultActiveButton;
  std::vector<engine::Ref<engine::Button>> Buttons;
  // May be shorter than Buttons or hold empty entries; such a tab still animates but shows
  // nothing.
  std::vector<engine::Ref<engine::GameObject>> Panels;
  engine::NonSerialized<int> m_LastIndex{-1};

  void GoToPanel(int index);
  void UI_GoToPanel(int index) { GoToPanel(index); }

  void Start() override;

 private:
  void BindButtons();
  void AnimateButton(const engine::Ref<engine::Button>& button, bool in);
};
