/*
 * Translates the character's motion, state changes and weapon events into parameters of the
 * current skin's animator. The skin event supplies `_animator`; while it is empty no parameter is
 * written. OrderedUpdate writes the movement values, and the event handlers set the dead, dash,
 * reload, shoot and throw parameters. Throws also blend a separate animator layer through a timed
 * sequence, kept in `_throwSequence` so that a new throw or the teardown can stop it.
 */
#include "combat/presentation/PlayerAnimatorController.h"

#include <cmath>

#include "app/settings/PlayerSharedSettings.h"
#include "app/settings/WeaponSharedSettings.h"
#include "combat/player/PlayerStates.h"
#include "combat/presentation/PlayerSkinController.h"
#include "combat/weapons/PlayerWeaponEventsWrapper.h"
#include "combat/weapons/WeaponController.h"
#include "engine/math/Quaternion.h"
#include "toolkit/routines/SequenceBuilder.h"

namespace {

// Speeds that split idle, walking and running: 0.2 is idle, 2 is walking, exactly 3 is still
// walking and 4 is running.
constexpr float kIdleBelow = 0.5f;
constexpr float kRunAbove = 3.0f;

}  // namespace

// A playback speed of 1 / delay stretches one second of animation over the whole reload: a delay
// of 2 gives 0.5, a delay of 0.5 gives 2. A zero or negative delay, or one so small that the
// division overflows to infinity, gives normal speed.
float PlayerAnimatorController::ReloadSpeed(float reloadDelay) {
  const float speed = 1.0f / reloadDelay;
  return reloadDelay > 0.0f && std::isfinite(speed) ? speed : 1.0f;
}

// Player, WeaponEvents and PlayerSkin are dereferenced without a test, so all three must be set
// before this runs. Each subscription here has its counterpart in OrderedOnDestroy; add or remove
// them in pairs.
void PlayerAnimatorController::OrderedAwake() {
  Player->OnPlayerStateChanged.Subscribe(this, &PlayerAnimatorController::Player_OnPlayerStateChanged);
  PlayerWeaponEventsWrapper& events = *WeaponEvents;
  events.OnWeaponEquipped.Subscribe(this, &PlayerAnimatorController::Weapon_OnEquipped);
  events.OnWeaponUnequipped.Subscribe(this, &PlayerAnimatorController::Weapon_OnUnequipped);
  events.OnAimPerformed.Subscribe(this, &PlayerAnimatorController::Weapon_OnAimPerformed);
  events.OnReloadPerformed.Subscribe(this, &PlayerAnimatorController::Weapon_OnReloadPerformed);
  events.OnReloadFinished.Subscribe(this, &PlayerAnimatorController::Weapon_OnReloadFinished);
  events.OnWeaponShoot.Subscribe(this, &PlayerAnimatorController::Weapon_OnShoot);
  events.OnUtilityAimPerformed.Subscribe(this, &PlayerAnimatorController::Weapon_OnUtilityAimPerformed);
  events.OnUseUtilityPerformed.Subscribe(this, &PlayerAnimatorController::Weapon_OnUseUtilityPerformed);
  PlayerSkin->OnSkinChanged.Subscribe(this, &PlayerAnimatorController::PlayerSkin_OnSkinChanged);
}

void PlayerAnimatorController::OrderedOnDestroy() {
  // At teardown the sources may already be gone, so each is tested before unsubscribing.
  if (PlayerController* player = Player.TryGet()) {
    player->OnPlayerStateChanged.Unsubscribe(this, &PlayerAnimatorController::Player_OnPlayerStateChanged);
  }
  if (PlayerWeaponEventsWrapper* events = WeaponEvents.TryGet()) {
    events->OnWeaponEquipped.Unsubscribe(this, &PlayerAnimatorController::Weapon_OnEquipped);
    events->OnWeaponUnequipped.Unsubscribe(this, &PlayerAnimatorController::Weapon_OnUnequipped);
    events->OnAimPerformed.Unsubscribe(this, &PlayerAnimatorController::Weapon_OnAimPerformed);
    events->OnReloadPerformed.Unsubscribe(this, &PlayerAnimatorController::Weapon_OnReloadPerformed);
    events->OnReloadFinished.Unsubscribe(this, &PlayerAnimatorController::Weapon_OnReloadFinished);
    events->OnWeaponShoot.Unsubscribe(this, &PlayerAnimatorController::Weapon_OnShoot);
    events->OnUtilityAimPerformed.Unsubscribe(this, &PlayerAnimatorController::Weapon_OnUtilityAimPerformed);
    events->OnUseUtilityPerformed.Unsubscribe(this, &PlayerAnimatorController::Weapon_OnUseUtilityPerformed);
  }
  if (PlayerSkinController* skins = PlayerSkin.TryGet()) {
    skins->OnSkinChanged.Unsubscribe(this, &PlayerAnimatorController::PlayerSkin_OnSkinChanged);
  }
  // Stops a blend still in progress, so its timer does not outlive the component.
  if (*_throwSequence) (*_throwSequence)->Destroy();
  *_throwSequence = nullptr;
}

void PlayerAnimatorController::OrderedUpdate() {
  PlayerController* player = Player.TryGet();
  engine::Animator* animator = _animator->TryGet();
  if (player == nullptr || animator == nullptr) return;
  engine::ICharacterMotor* motor = player->Motor.TryGet();
  if (motor == nullptr) return;

  const engine::Vector3 velocity = motor->Velocity();
  const float speed = velocity.magnitude();
  const float yaw = player->transform().eulerAngles().y;
  // Undoing the character's yaw expresses the velocity relative to its facing: moving straight
  // ahead comes out as local z, whichever world direction that is. Pitch and roll are left out.
  const engine::Vector3 local = engine::Quaternion::Euler(0.0f, -yaw, 0.0f) * velocity;

  animator->SetFloat(PARAM_SPEED_FLOAT, speed);
  const PlayerSharedSettings* settings = player->SharedSettings.TryGet();
  // Missing settings or a maximum of 0 give a normalized speed of 0 instead of a division by zero.
  // With a maximum of 5, a speed of 2.5 gives 0.5.
  const float maxSpeed = settings != nullptr ? settings->MaxStableMoveSpeed : 0.0f;
  animator->SetFloat(PARAM_SPEED_NORMALIZED_FLOAT, maxSpeed > 0.0f ? speed / maxSpeed : 0.0f);
  animator->SetBool(PARAM_IDLE_BOOL, speed < kIdleBelow);
  animator->SetBool(PARAM_WALKING_BOOL, speed > kIdleBelow && speed <= kRunAbove);
  animator->SetBool(PARAM_RUNNING_BOOL, speed > kRunAbove);
  // Standing still the controller's speed is 0: the blend then rests at the centre.
  const float moveSpeed = player->GetSpeed();
  // These two are scaled by the controller's own speed, not by the maximum: a local x of 2 at a
  // controller speed of 4 gives 0.5.
  animator->SetFloat(PARAM_LOCAL_HORIZONTAL_SPEED_FLOAT, moveSpeed > 0.0f ? local.x / moveSpeed : 0.0f);
  animator->SetFloat(PARAM_LOCAL_FORWARD_SPEED_FLOAT, moveSpeed > 0.0f ? local.z / moveSpeed : 0.0f);
}

// An empty skin clears the handle, so the other handlers leave the old animator alone until
// another skin arrives.
void PlayerAnimatorController::PlayerSkin_OnSkinChanged(engine::Ref<PlayerSkinAttributes> skin) {
  *_animator = skin ? skin->Animator : engine::Ref<engine::Animator>();
}

void PlayerAnimatorController::Player_OnPlayerStateChanged(PlayerStatePtr /*last*/, PlayerStatePtr current) {
  engine::Animator* animator = _animator->TryGet();
  if (animator == nullptr) return;
  // Written on every state change, so leaving the dead state clears the flag again. The dash is a
  // trigger instead, fired once on entry.
  animator->SetBool(PARAM_DEAD_BOOL, dynamic_cast<const PlayerState_Dead*>(current.get()) != nullptr);
  if (dynamic_cast<const PlayerState_Dash*>(current.get()) != nullptr) animator->SetTrigger(PARAM_DASHING_TRIGGER);
}

void PlayerAnimatorController::Weapon_OnEquipped(engine::Ref<WeaponController> weapon) {
  *_currentActiveWeapon = std::move(weapon);
}

void PlayerAnimatorController::Weapon_OnUnequipped(engine::Ref<WeaponController> /*weapon*/) {
  // A weapon put away in the middle of a reload must not leave the animator reloading.
  if (engine::Animator* animator = _animator->TryGet()) animator->SetBool(PARAM_RELOAD_BOOL, false);
  *_currentActiveWeapon = nullptr;
}

// The relay announces utilities apart from weapons, so an aimed weapon is never the utility: nothing to set here.
void PlayerAnimatorController::Weapon_OnAimPerformed() {}

void PlayerAnimatorController::Weapon_OnReloadPerformed() {
  engine::Animator* animator = _animator->TryGet();
  if (animator == nullptr) return;
  if (WeaponController* weapon = _currentActiveWeapon->TryGet()) {
    if (const WeaponSharedSettings* settings = weapon->SharedSettings.TryGet()) {
      // Set before the flag below, so the reload starts at the right pace. Without a weapon or its
      // settings the previous speed stays in force.
      animator->SetFloat(PARAM_RELOAD_SPEED_FLOAT, ReloadSpeed(settings->ReloadDelay));
    }
  }
  animator->SetBool(PARAM_RELOAD_BOOL, true);
}

void PlayerAnimatorController::Weapon_OnReloadFinished() {
  if (engine::Animator* animator = _animator->TryGet()) animator->SetBool(PARAM_RELOAD_BOOL, false);
}

void PlayerAnimatorController::Weapon_OnShoot(engine::Ref<WeaponController> /*weapon*/, engine::Vector3 /*origin*/,
                                              engine::Vector3 /*direction*/) {
  if (engine::Animator* animator = _animator->TryGet()) animator->SetTrigger(PARAM_SHOOTING_TRIGGER);
}

// Picks the throw parameter from the active utility's settings; without a utility or settings it
// falls back to the low toss. The answer can change with the active utility, so a caller that
// needs the same parameter later has to keep it.
std::int32_t PlayerAnimatorController::ThrowParameter() const {
  const PlayerWeaponEventsWrapper* events = WeaponEvents.TryGet();
  const WeaponController* utility = events != nullptr ? events->CurrentActiveUtility->TryGet() : nullptr;
  const WeaponSharedSettings* settings = utility != nullptr ? utility->SharedSettings.TryGet() : nullptr;
  return settings != nullptr && settings->HighThrowAnimation ? PARAM_HighThrowToss_INT : PARAM_LowThrowToss_INT;
}

void PlayerAnimatorController::SetThrowLayerWeight(float weight) {
  engine::Animator* animator = _animator->TryGet();
  // A layer index is valid only below the layer count, and a skin's animator may lack the throw
  // layer; the weight is then left alone.
  if (animator != nullptr && animator->layerCount() > ThrowLayer) animator->SetLayerWeight(ThrowLayer, weight);
}

void PlayerAnimatorController::RunThrowTimer(std::shared_ptr<HalvernTools::SequenceBuilder> sequence) {
  // One throw blend at a time: a new one takes over the layer.
  if (*_throwSequence) (*_throwSequence)->Destroy();
  *_throwSequence = sequence->Run();
}

void PlayerAnimatorController::Weapon_OnUtilityAimPerformed() {
  engine::Animator* animator = _animator->TryGet();
  if (animator == nullptr) return;
  // The parameter is 1 while aiming, 2 on release and 0 once the release sequence has ended.
  animator->SetInteger(ThrowParameter(), 1);
  // The callbacks hold a handle rather than `this`, so a tick after the component is destroyed
  // finds nothing and does nothing.
  engine::Ref<PlayerAnimatorController> self(this);
  // The weight follows t directly, so the layer blends in evenly.
  RunThrowTimer(HalvernTools::SequenceBuilder::Sequence()->Timer(ThrowAimBlendDuration, [self](float t) {
    if (PlayerAnimatorController* me = self.TryGet()) me->SetThrowLayerWeight(t);
  }));
}

void PlayerAnimatorController::Weapon_OnUseUtilityPerformed() {
  engine::Animator* animator = _animator->TryGet();
  if (animator == nullptr) return;
  // Read once and captured below, so the final reset reaches the same parameter that is set to 2
  // here, even if another utility has become active meanwhile.
  const std::int32_t parameter = ThrowParameter();
  animator->SetInteger(parameter, 2);
  engine::Ref<PlayerAnimatorController> self(this);
  RunThrowTimer(HalvernTools::SequenceBuilder::Sequence()
                    ->Timer(ThrowReleaseDuration,
                            [self](float t) {
                              // Fades out slowly at first and faster towards the end: at t = 0.5
                              // the weight is still 0.75, at t = 0.9 it is 0.19.
                              if (PlayerAnimatorController* me = self.TryGet()) me->SetThrowLayerWeight(1.0f - t * t);
                            })
                    ->Append([self, parameter] {
                      PlayerAnimatorController* me = self.TryGet();
                      // Looked up again at this point, because the skin, and with it the animator,
                      // may have changed during the release.
                      engine::Animator* current = me != nullptr ? me->_animator->TryGet() : nullptr;
                      if (current != nullptr) current->SetInteger(parameter, 0);
                    }));
}
