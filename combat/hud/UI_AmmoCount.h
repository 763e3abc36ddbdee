/*
 * Declares a HUD label that follows the weapon events of whichever feeder is registered, from
 * Start to OnDestroy.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Text.h"

class PlayerInputController;
class PlayerWeaponEventsWrapper;
class WeaponController;

// The local player's ammunition counter on the HUD.
class UI_AmmoCount : public engine::Behaviour {
  ENGINE_TYPE(UI_AmmoCount, "Tarnvale.Gameplay.UI_AmmoCount", engine::Behaviour)

 public:
  UI_AmmoCount() = default;
  UI_AmmoCount(const UI_AmmoCount&) = default;

  // The wrapper whose events are subscribed to, or none; Unbind needs this same one to take the
  // handlers off.
  engine::NonSerialized<engine::Ref<PlayerWeaponEventsWrapper>> m_PlayerWeaponEventsWrapper;
  engine::NonSerialized<engine::Ref<engine::Text>> m_AmmoCountLabel;

  void Start() override;
  void OnDestroy() override;

 private:
  void Bind(engine::Ref<PlayerInputController> feeder);
  void Unbind();
  void Refresh();
  // Drops the weapon argument so that the equip and unequip events can share Refresh.
  void OnWeaponEvent(engine::Ref<WeaponController> weapon);
  void OnWeaponShoot(engine::Ref<WeaponController> weapon, engine::Vector3 origin, engine::Vector3 direction);
};
