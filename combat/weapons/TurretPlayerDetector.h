#pragma once

#include "combat/match/HealthControllerFramework.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "toolkit/containers/UList.h"

class WeaponController;

using TurretTargetEvent = engine::Event<engine::Ref<HealthControllerFramework>>;

// The enemies inside the turret's trigger volume.
class TurretPlayerDetector : public engine::Behaviour {
  ENGINE_TYPE(TurretPlayerDetector, "Tarnvale.Gameplay.TurretPlayerDetector", engine::Behaviour)

 public:
  TurretPlayerDetector() = default;

  TurretTargetEvent OnTargetInRange{engine::startsWithEmptyHandler};
  TurretTargetEvent OnTargetOutOfRange{engine::startsWithEmptyHandler};
  // Its owner decides who is an ally.
  engine::Ref<WeaponController> TurretWeapon;
  engine::NonSerialized<HalvernTools::UList<engine::Ref<HealthControllerFramework>>> Targets;

  void OnTriggerEnter(engine::Ref<engine::Collider> other) override;
  void OnTriggerExit(engine::Ref<engine::Collider> other) override;

 private:
  // The health of `other`, or none when it has none or is on the owner's side.
  engine::Ref<HealthControllerFramework> EnemyHealthOf(const engine::Ref<engine::Collider>& other);
};
