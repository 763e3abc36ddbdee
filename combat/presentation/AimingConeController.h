#pragma once

#include "app/items/InventoryItem.h"
#include "app/ordering/OrderableBehaviour.h"
#include "combat/player/PlayerController.h"
#include "combat/weapons/WeaponStateBase.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

class PlayerInventoryController;
class WeaponController;

// The aim cone under the local player: a wedge as wide as the active weapon's Angle, faded in and out with the
// weapon's and the character's states.
class AimingConeController : public OrderableBehaviour {
  ENGINE_TYPE(AimingConeController, "Tarnvale.Gameplay.AimingConeController", OrderableBehaviour)

 public:
  AimingConeController() = default;

  // Set in the template; `cone` is a radially filled image. The group is the cone's root: it is moved to the muzzle.
  engine::Ref<engine::Image> cone;
  engine::Ref<engine::Image> leftEdge;
  engine::Ref<engine::Image> rightEdge;
  engine::Ref<engine::CanvasGroup> group;
  float fadeInDuration = 0.1f;
  float fadeOutDuration = 0.2f;

 private:
  // The edges' turns for the last half angle set, beside the handles read with them: the angle rarely changes
  // between frames. A copy may keep them, being a pure function of the angle.
  struct EdgeTurns {
    bool known = false;
    float half = 0.0f;
    engine::Quaternion positive;
    engine::Quaternion negative;
  };
  EdgeTurns _edgeTurns;

 public:

  engine::NonSerialized<engine::Ref<WeaponController>> _currentActiveWeapon;
  engine::NonSerialized<engine::Ref<PlayerInventoryController>> _playerInventory;
  engine::NonSerialized<WeaponStatePtr> _currentWeaponState;
  engine::NonSerialized<PlayerStatePtr> _currentPlayerState;
  engine::NonSerialized<bool> _isShowing{false};

  bool IsShowing() const { return *_isShowing; }

  // Refused while the character dashes or the weapon reloads or is inactive.
  void Show(bool animated);
  void Hide(bool animated);
  void SetConeAngle(float angle);

  void OrderedAwake() override;
  void OrderedOnDestroy() override;
  void OrderedUpdate() override;

 private:
  void Fade(float alpha, float duration);
  void UnsubscribeWeapon();
  void Inventory_OnItemEquipped(engine::Ref<InventoryItem> item);
  void Weapon_OnStateChanged(WeaponStatePtr from, WeaponStatePtr to);
  void Player_OnStateChanged(PlayerStatePtr from, PlayerStatePtr to);

  engine::NonSerialized<engine::Ref<PlayerController>> _subscribedPlayer;
};
