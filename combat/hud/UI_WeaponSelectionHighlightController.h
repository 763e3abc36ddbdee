#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class PlayerInputController;
class UIMobileControlsManager;

// Holds the local feeder for the weapon-selection highlight; the highlight itself comes later.
class UI_WeaponSelectionHighlightController : public engine::Behaviour {
  ENGINE_TYPE(UI_WeaponSelectionHighlightController, "Tarnvale.Gameplay.UI_WeaponSelectionHighlightController",
              engine::Behaviour)

 public:
  UI_WeaponSelectionHighlightController() = default;
  UI_WeaponSelectionHighlightController(const UI_WeaponSelectionHighlightController&) = default;

  engine::Ref<PlayerInputController> m_InputController;

  // The match HUD's active control layout, or none.
  engine::Ref<UIMobileControlsManager> UIControlsManager() const;
};
