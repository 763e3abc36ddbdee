/*
 * Holds the two layouts and the index that tells which of them is in use.
 */
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"

class UIMobileControlsManager;

// Swaps between two control layouts; both steer the same registered character.
class ControlSwitchButton : public engine::Behaviour {
  ENGINE_TYPE(ControlSwitchButton, "Tarnvale.Gameplay.ControlSwitchButton", engine::Behaviour)

 public:
  ControlSwitchButton() = default;
  ControlSwitchButton(const ControlSwitchButton&) = default;

  // Either layout may be none; showing or hiding it is then skipped.
  engine::Ref<UIMobileControlsManager> MobileControlsManagerA;
  engine::Ref<UIMobileControlsManager> MobileControlsManagerB;
  // 0 stands for A and 1 for B, so the first press selects B.
  engine::NonSerialized<std::int32_t> m_Index{0};

  void BUTTON_Switch();
};
