#pragma once

#include <vector>

#include "combat/presentation/LaserLineController.h"
#include "combat/weapons/WeaponStateBase.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"

class WeaponController;

// The predicted bullet paths of a weapon held by a human player of the local side, one line per bullet direction,
// shown while the weapon is idle or aiming.
class WeaponLaserController : public engine::Behaviour {
  ENGINE_TYPE(WeaponLaserController, "Tarnvale.Gameplay.WeaponLaserController", engine::Behaviour)

 public:
  WeaponLaserController() = default;

  engine::NonSerialized<engine::Ref<WeaponController>> m_Weapon;
  engine::NonSerialized<std::vector<engine::Ref<LaserLineController>>> m_Lasers;
  engine::NonSerialized<bool> m_Active{false};

  // Found on first use.
  engine::Ref<WeaponController> Weapon();
  // Whether the weapon's owner is a human of the local side.
  bool OwnerShowsLasers();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Weapon_OnStateChanged(WeaponStatePtr from, WeaponStatePtr to);
};
