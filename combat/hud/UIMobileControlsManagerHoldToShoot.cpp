/*
 * Turns stick events into calls on the registered local feeder, with the look stick used as a
 * trigger rather than a direction. A press sends aim and fire and sets the hold flag; Update then
 * fires again whenever the active weapon allows it, until the release or the death of the local
 * character clears the flag.
 */
#include "combat/hud/UIMobileControlsManagerHoldToShoot.h"

#include "combat/match/MatchManager.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerInputController.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/WeaponController.h"
#include "toolkit/routines/SequenceBuilder.h"

void UIMobileControlsManagerHoldToShoot::OnEnable() {
  UIMobileControlsManager::OnEnable();
  MatchManager::OnPlayerKilled->Subscribe(this, &UIMobileControlsManagerHoldToShoot::MatchManager_OnPlayerKilled);
}

void UIMobileControlsManagerHoldToShoot::OnDisable() {
  UIMobileControlsManager::OnDisable();
  MatchManager::OnPlayerKilled->Unsubscribe(this, &UIMobileControlsManagerHoldToShoot::MatchManager_OnPlayerKilled);
}

// Ends the hold when the victim is the feeder's own character, told by its profile being the same
// object. Without this, a thumb still on the stick would keep the flag set past the death.
void UIMobileControlsManagerHoldToShoot::MatchManager_OnPlayerKilled(DamageArgs args) {
  const std::shared_ptr<PlayerTeamProfile> victim = args.GetVictimProfile();
  engine::Ref<PlayerInputController> feeder = InputController();
  if (!victim || !feeder || !feeder->Player) return;
  if (feeder->Player->PlayerSharedData() == victim) *m_IsHoldingFire = false;
}

void UIMobileControlsManagerHoldToShoot::Update() {
  UIMobileControlsManager::Update();
  if (!*m_IsHoldingFire) return;
  engine::Ref<PlayerInventoryController> inventory = RegisteredInventory();
  if (!inventory) return;
  engine::Ref<WeaponController> weapon = inventory->GetActiveItem().As<WeaponController>();
  if (!weapon || !weapon->CanFireNow()) return;
  engine::Ref<PlayerInputController> feeder = InputController();
  feeder->UI_Aim();
  feeder->UI_Fire();
  // Pressed again a frame later, so that the next shot goes as soon as the weapon allows.
  HalvernTools::SequenceBuilder::Sequence()
      ->WaitForFrames(1)
      ->Append([feeder] {
        // The feeder can be destroyed during that frame, so the captured reference is tested
        // again.
        if (feeder) feeder->UI_Aim();
      })
      ->Run();
}

void UIMobileControlsManagerHoldToShoot::OnMoveDrag(engine::Vector2 input) {
  engine::Ref<PlayerInputController> feeder = InputController();
  if (!feeder) return;
  feeder->UI_MoveStick(input);
  feeder->UI_LookStick(input);
}

void UIMobileControlsManagerHoldToShoot::OnLookDrag(engine::Vector2) {}

void UIMobileControlsManagerHoldToShoot::OnLookStateChanged(bool pressed) {
  *m_IsHoldingFire = pressed;
  // The flag is set even with no feeder, so a release is not lost and an early press takes effect
  // in Update once there is a weapon to fire.
  engine::Ref<PlayerInputController> feeder = InputController();
  if (!feeder) return;
  if (pressed) feeder->UI_Aim();
  feeder->UI_Fire();
}

void UIMobileControlsManagerHoldToShoot::OnUtilityDrag(engine::Vector2) {}

void UIMobileControlsManagerHoldToShoot::OnUIUtilityStickStateChange(bool pressed) {
  // Aim and fire both go out on the press, so the release has nothing to do.
  if (!pressed) return;
  engine::Ref<PlayerInputController> feeder = InputController();
  if (!feeder) return;
  feeder->UI_UtilityAim();
  feeder->UI_UtilityFire();
}
