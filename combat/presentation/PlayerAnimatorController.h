/*
 * Declares the link between gameplay and the skin's animator: handlers for skin changes, player
 * state changes and weapon events, plus a per-frame update. The template supplies the skin
 * controller, the player and the weapon event relay. The animator, the active weapon and the throw
 * sequence are runtime state shared by the handlers. Animator parameters are addressed by hashes
 * of their names, kept here as constants.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "app/ordering/OrderableBehaviour.h"
#include "combat/player/PlayerController.h"
#include "combat/presentation/PlayerSkinAttributes.h"
#include "engine/anim/Animator.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

// Forward declarations are enough because the header only holds handles and pointers to these
// types. Code that looks inside them has to include their own headers.
class PlayerSkinController;
class PlayerWeaponEventsWrapper;
class WeaponController;
namespace HalvernTools {
class SequenceBuilder;
}

// Drives the skin's animator from the motor's velocity, the movement state and the weapon events.
class PlayerAnimatorController : public OrderableBehaviour {
  ENGINE_TYPE(PlayerAnimatorController, "Tarnvale.Gameplay.PlayerAnimatorController", OrderableBehaviour)

 public:
  // The animator layer of the throw poses.
  static constexpr int ThrowLayer = 4;
  static constexpr float ThrowAimBlendDuration = 0.05f;
  static constexpr float ThrowReleaseDuration = 0.35f;

  // The hashes are computed once at program start, and being inline they are one object for the
  // whole program. Another static initializer should not read them, as it may run earlier. The
  // strings are the contract with the animator asset, and the compiler cannot notice a parameter
  // renamed there.
  static inline const std::int32_t PARAM_LOCAL_FORWARD_SPEED_FLOAT =
      engine::Animator::StringToHash("RemappedForwardSpeedNormalized");
  static inline const std::int32_t PARAM_LOCAL_HORIZONTAL_SPEED_FLOAT =
      engine::Animator::StringToHash("RemappedLateralSpeedNormalized");
  static inline const std::int32_t PARAM_SPEED_NORMALIZED_FLOAT =
      engine::Animator::StringToHash("RemappedSpeedNormalized");
  static inline const std::int32_t PARAM_SPEED_FLOAT = engine::Animator::StringToHash("Speed");
  // The constant speaks of speed but the animator's parameter is named ReloadDuration. The string
  // is what is hashed, so change it only together with the asset.
  static inline const std::int32_t PARAM_RELOAD_SPEED_FLOAT = engine::Animator::StringToHash("ReloadDuration");
  static inline const std::int32_t PARAM_IDLE_BOOL = engine::Animator::StringToHash("Idle");
  static inline const std::int32_t PARAM_WALKING_BOOL = engine::Animator::StringToHash("Walking");
  static inline const std::int32_t PARAM_RUNNING_BOOL = engine::Animator::StringToHash("Running");
  static inline const std::int32_t PARAM_SHOOTING_TRIGGER = engine::Animator::StringToHash("Shoot");
  static inline const std::int32_t PARAM_RELOAD_BOOL = engine::Animator::StringToHash("Reloading");
  static inline const std::int32_t PARAM_DEAD_BOOL = engine::Animator::StringToHash("Dead");
  static inline const std::int32_t PARAM_DASHING_TRIGGER = engine::Animator::StringToHash("Dash");
  static inline const std::int32_t PARAM_DAMAGE_TRIGGER = engine::Animator::StringToHash("Damage");
  static inline const std::int32_t PARAM_HighThrowToss_INT = engine::Animator::StringToHash("HighThrowState");
  static inline const std::int32_t PARAM_LowThrowToss_INT = engine::Animator::StringToHash("LowThrowState");

  PlayerAnimatorController() = default;

  // Set in the template.
  engine::Ref<PlayerSkinController> PlayerSkin;
  engine::Ref<PlayerController> Player;
  engine::Ref<PlayerWeaponEventsWrapper> WeaponEvents;

  // Hands out a copy of the handle, which starts out empty, so callers test it before use.
  engine::Ref<engine::Animator> Animator() const { return *_animator; }
  engine::Ref<WeaponController> CurrentActiveWeapon() const { return *_currentActiveWeapon; }

  // Reload speed of a weapon whose reload takes `reloadDelay` seconds. An instant (or broken) delay plays the clip
  // at its own speed instead of an infinite one.
  static float ReloadSpeed(float reloadDelay);

  void OrderedAwake() override;
  void OrderedOnDestroy() override;
  void OrderedUpdate() override;

 private:
  void PlayerSkin_OnSkinChanged(engine::Ref<PlayerSkinAttributes> skin);
  void Player_OnPlayerStateChanged(PlayerStatePtr last, PlayerStatePtr current);
  void Weapon_OnEquipped(engine::Ref<WeaponController> weapon);
  void Weapon_OnUnequipped(engine::Ref<WeaponController> weapon);
  void Weapon_OnAimPerformed();
  void Weapon_OnReloadPerformed();
  void Weapon_OnReloadFinished();
  void Weapon_OnShoot(engine::Ref<WeaponController> weapon, engine::Vector3 origin, engine::Vector3 direction);
  void Weapon_OnUtilityAimPerformed();
  void Weapon_OnUseUtilityPerformed();
  // The throw parameter of the current utility.
  std::int32_t ThrowParameter() const;
  void SetThrowLayerWeight(float weight);
  // Taken by value, so the callee holds its own share of the sequence for as long as it runs, even
  // if the member is replaced meanwhile.
  void RunThrowTimer(std::shared_ptr<HalvernTools::SequenceBuilder> sequence);

  engine::NonSerialized<engine::Ref<engine::Animator>> _animator;
  engine::NonSerialized<engine::Ref<WeaponController>> _currentActiveWeapon;
  // A shared_ptr may hold a type that is only declared here, because its deleter is fixed where
  // the sequence is created.
  engine::NonSerialized<std::shared_ptr<HalvernTools::SequenceBuilder>> _throwSequence;
};
