#pragma once

#include "app/ordering/OrderableBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

class PlayerController;

// The one way input reaches a character, whatever its source (device, on-screen controls, bots, tests). Input is
// dropped while the character's profile says it is not controllable.
class InputControllerBase : public OrderableBehaviour {
  ENGINE_TYPE_INFO(InputControllerBase, "Tarnvale.Gameplay.InputControllerBase", OrderableBehaviour)

 public:
  // Set on the template.
  engine::Ref<PlayerController> Player;

  virtual void FEED_MoveVector(const engine::Vector3& vector);
  virtual void FEED_LookVector(const engine::Vector3& vector);
  virtual void FEED_Dash();
  virtual void FEED_Aim();
  virtual void FEED_Fire();
  virtual void FEED_UtilityAim();
  virtual void FEED_UtilityFire();
  virtual void FEED_WeaponSwitch();

  // Read at every feed.
  bool IsControllable() const;

 protected:
  InputControllerBase() = default;
  InputControllerBase(const InputControllerBase&) = default;
};
