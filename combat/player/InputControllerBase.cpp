/*
 * Gates each kind of input on one test made at the moment of the call, then hands it to the
 * matching Perform method of the character. Refused input is not stored, so nothing is replayed
 * once control returns.
 */
#include "combat/player/InputControllerBase.h"

#include "combat/player/PlayerController.h"

// The first call may build the profile, so Player must be set before any feed.
bool InputControllerBase::IsControllable() const { return Player->PlayerSharedDataInPlace()->IsControllable(); }

void InputControllerBase::FEED_MoveVector(const engine::Vector3& vector) {
  if (IsControllable()) Player->PerformMoveVector(vector);
}

void InputControllerBase::FEED_LookVector(const engine::Vector3& vector) {
  if (IsControllable()) Player->PerformLookVector(vector);
}

void InputControllerBase::FEED_Dash() {
  if (IsControllable()) Player->PerformDash();
}

void InputControllerBase::FEED_Aim() {
  if (IsControllable()) Player->PerformAim();
}

void InputControllerBase::FEED_Fire() {
  if (IsControllable()) Player->PerformFire();
}

void InputControllerBase::FEED_UtilityAim() {
  if (IsControllable()) Player->PerformUtilityAim();
}

void InputControllerBase::FEED_UtilityFire() {
  if (IsControllable()) Player->PerformUtilityFire();
}

void InputControllerBase::FEED_WeaponSwitch() {
  if (IsControllable()) Player->PerformWeaponSwitch();
}
