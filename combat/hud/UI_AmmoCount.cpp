/*
 * Keeps the ammunition text in step with the weapon events of the registered feeder. Start binds
 * to a feeder already registered and then listens for later ones; Bind moves the handlers from the
 * old wrapper to the new. They all end in Refresh, which reads the count afresh from the active
 * weapon, so no running total is kept here.
 */
#include "combat/hud/UI_AmmoCount.h"

#include <string>

#include "combat/hud/UIMobileControlsManager.h"
#include "combat/player/PlayerInputController.h"
#include "combat/weapons/PlayerWeaponEventsWrapper.h"
#include "combat/weapons/WeaponController.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

void UI_AmmoCount::Start() {
  *m_AmmoCountLabel = GetComponent<engine::Text>();
  if (engine::Ref<PlayerInputController> feeder = UIMobileControlsManager::InputController()) Bind(feeder);
  UIMobileControlsManager::OnPlayerRegistered->Subscribe(this, &UI_AmmoCount::Bind);
}

void UI_AmmoCount::OnDestroy() {
  UIMobileControlsManager::OnPlayerRegistered->Unsubscribe(this, &UI_AmmoCount::Bind);
  Unbind();
}

void UI_AmmoCount::Bind(engine::Ref<PlayerInputController> feeder) {
  // Dropping the old wrapper first keeps each handler subscribed once, even when the same feeder
  // is registered twice.
  Unbind();
  if (!feeder) return;
  engine::Ref<PlayerWeaponEventsWrapper> wrapper = feeder->GetComponent<PlayerWeaponEventsWrapper>();
  *m_PlayerWeaponEventsWrapper = wrapper;
  if (!wrapper) return;
  wrapper->OnWeaponBecameInActive.Subscribe(this, &UI_AmmoCount::Refresh);
  wrapper->OnWeaponEquipped.Subscribe(this, &UI_AmmoCount::OnWeaponEvent);
  wrapper->OnWeaponUnequipped.Subscribe(this, &UI_AmmoCount::OnWeaponEvent);
  wrapper->OnWeaponShoot.Subscribe(this, &UI_AmmoCount::OnWeaponShoot);
  wrapper->OnReloadFinished.Subscribe(this, &UI_AmmoCount::Refresh);
}

void UI_AmmoCount::Unbind() {
  engine::Ref<PlayerWeaponEventsWrapper> wrapper = *m_PlayerWeaponEventsWrapper;
  *m_PlayerWeaponEventsWrapper = nullptr;
  // A wrapper destroyed along with its character reads as none, and there is nothing left to
  // unsubscribe from.
  if (!wrapper) return;
  wrapper->OnWeaponBecameInActive.Unsubscribe(this, &UI_AmmoCount::Refresh);
  wrapper->OnWeaponEquipped.Unsubscribe(this, &UI_AmmoCount::OnWeaponEvent);
  wrapper->OnWeaponUnequipped.Unsubscribe(this, &UI_AmmoCount::OnWeaponEvent);
  wrapper->OnWeaponShoot.Unsubscribe(this, &UI_AmmoCount::OnWeaponShoot);
  wrapper->OnReloadFinished.Unsubscribe(this, &UI_AmmoCount::Refresh);
}

void UI_AmmoCount::OnWeaponEvent(engine::Ref<WeaponController>) { Refresh(); }

void UI_AmmoCount::OnWeaponShoot(engine::Ref<WeaponController> weapon, engine::Vector3, engine::Vector3) {
  if (*m_PlayerWeaponEventsWrapper && weapon) Refresh();
}

void UI_AmmoCount::Refresh() {
  // Finishes a punch still running, so that the next starts from the resting scale; in rapid fire
  // the label could otherwise drift in size from shot to shot.
  engine::Tween::CompleteTarget(transform());
  engine::Tween::PunchScale(engine::Ref<engine::Transform>(&transform()), engine::Vector3(0.15f, 0.15f, 0.15f), 0.3f,
                            10, 1.0f);
  engine::Ref<PlayerWeaponEventsWrapper> wrapper = *m_PlayerWeaponEventsWrapper;
  // Between weapons there is nothing to count.
  if (!wrapper || !*wrapper->CurrentActiveWeapon || !*m_AmmoCountLabel) return;
  (*m_AmmoCountLabel)->text = std::to_string((*wrapper->CurrentActiveWeapon)->CurrentAmmo());
}
