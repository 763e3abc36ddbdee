#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Image.h"

class PlayerInputController;
class PlayerWeaponEventsWrapper;
class WeaponController;

// The local player's fill that empties over the shot interval after each shot.
class UI_ShootIntervalIndicator : public engine::Behaviour {
  ENGINE_TYPE(UI_ShootIntervalIndicator, "Tarnvale.Gameplay.UI_ShootIntervalIndicator", engine::Behaviour)

 public:
  UI_ShootIntervalIndicator() = default;
  UI_ShootIntervalIndicator(const UI_ShootIntervalIndicator&) = default;

  engine::NonSerialized<engine::Ref<PlayerWeaponEventsWrapper>> m_PlayerWeaponEventsWrapper;
  engine::NonSerialized<engine::Ref<engine::Image>> m_Image;

  // The shot fill over the interval of `weapon`, or of the current weapon.
  void Show(engine::Ref<WeaponController> weapon);
  void Show();
  void Hide();

  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind(engine::Ref<PlayerInputController> feeder);
  void Unbind();
  void OnWeaponShoot(engine::Ref<WeaponController> weapon, engine::Vector3 origin, engine::Vector3 direction);
  void OnWeaponUnequipped(engine::Ref<WeaponController> weapon);
};
