/*
 * Flips between two control layouts on each press, registering the chosen one with the HUD before
 * the objects are shown and hidden.
 */
#include "combat/hud/ControlSwitchButton.h"

#include "combat/hud/UIManager.h"
#include "combat/hud/UIMobileControlsManager.h"
#include "engine/math/Mathf.h"

namespace {

void Show(const engine::Ref<UIMobileControlsManager>& layout, bool visible) {
  if (layout) layout->gameObject().SetActive(visible);
}

}  // namespace

void ControlSwitchButton::BUTTON_Switch() {
  // Repeat wraps the index at 2: from 0 it gives 1, layout B, and from 1 it gives Repeat(2, 2) =
  // 0, layout A.
  const float next = engine::Mathf::Repeat(static_cast<float>(*m_Index + 1), 2.0f);
  *m_Index = engine::Mathf::Clamp(static_cast<std::int32_t>(next), 0, 2);
  const bool useB = *m_Index == 1;
  if (engine::Ref<Tarnvale::Gameplay::UIManager> hud = Tarnvale::Gameplay::UIManager::Instance()) {
    hud->SetMobileControls(useB ? MobileControlsManagerB : MobileControlsManagerA);
  }
  Show(MobileControlsManagerA, !useB);
  Show(MobileControlsManagerB, useB);
}
