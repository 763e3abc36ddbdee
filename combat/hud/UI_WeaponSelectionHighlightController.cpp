/*
 * Looks up the control layout through the HUD singleton at each call, so nothing is cached and a
 * missing HUD gives null.
 */
#include "combat/hud/UI_WeaponSelectionHighlightController.h"

#include "combat/hud/UIManager.h"
#include "combat/hud/UIMobileControlsManager.h"

engine::Ref<UIMobileControlsManager> UI_WeaponSelectionHighlightController::UIControlsManager() const {
  engine::Ref<Tarnvale::Gameplay::UIManager> hud = Tarnvale::Gameplay::UIManager::Instance();
  if (!hud) return nullptr;
  return hud->MobileControlsManager;
}
