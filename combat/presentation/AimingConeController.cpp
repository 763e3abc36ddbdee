/*
 * Keeps the aim cone in step with the weapon in hand and the states of its owner. Equipping a
 * weapon drops the old subscriptions, subscribes to the new weapon and its owner, and caches their
 * current states, which the state callbacks then keep up to date. Show and Hide turn those states
 * into fades of the group's alpha. Each update reads the weapon's angle and muzzle to shape and
 * place the cone.
 */
#include "combat/presentation/AimingConeController.h"

#include <bit>
#include <cstdint>

#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/PlayerStates.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/WeaponController.h"
#include "combat/weapons/WeaponStates.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UITweens.h"

namespace {

template<class S, class P>
bool Is(const P& state) {
  // A dynamic_cast of a null pointer gives null, so an empty state matches no type.
  return dynamic_cast<const S*>(state.get()) != nullptr;
}

bool HidesCone(const WeaponStatePtr& state) {
  return Is<WeaponState_Reloading>(state) || Is<WeaponState_InActive>(state);
}

}  // namespace

void AimingConeController::OrderedAwake() {
  *_playerInventory = GetComponentInParent<PlayerInventoryController>(true);
  // Before any weapon is equipped no state is cached, so Show is not refused and the cone starts
  // out visible.
  Show(false);
  if (PlayerInventoryController* inventory = _playerInventory->TryGet()) {
    inventory->OnItemEquipped.Subscribe(this, &AimingConeController::Inventory_OnItemEquipped);
  }
}

void AimingConeController::OrderedOnDestroy() {
  if (PlayerInventoryController* inventory = _playerInventory->TryGet()) {
    inventory->OnItemEquipped.Unsubscribe(this, &AimingConeController::Inventory_OnItemEquipped);
  }
  UnsubscribeWeapon();
}

void AimingConeController::OrderedUpdate() {
  WeaponController* weapon = _currentActiveWeapon->TryGet();
  // Without a live weapon the cone keeps its last angle and position.
  if (weapon == nullptr) return;
  SetConeAngle(weapon->Angle());
  if (engine::Transform* point = weapon->MasterShootPoint.TryGet()) {
    if (engine::CanvasGroup* root = group.TryGet()) root->transform().SetPosition(point->position());
  }
}

// Takes the full opening in degrees. For 60 the half is 30: the edges turn to +30 and -30, and the
// image fills 60 / 360, a sixth of the circle.
void AimingConeController::SetConeAngle(float angle) {
  const float half = angle / 2.0f;
  // The `known` flag matters on the first call: a half angle of 0 would otherwise match the
  // initial `half` and use turns that were never computed.
  EdgeTurns& turns = _edgeTurns;
  // Bit for bit the same half angle gives the same turns.
  if (!turns.known || std::bit_cast<std::uint32_t>(turns.half) != std::bit_cast<std::uint32_t>(half)) {
    turns.positive = engine::Quaternion::Euler(engine::Vector3(0.0f, 0.0f, half));
    turns.negative = engine::Quaternion::Euler(engine::Vector3(0.0f, 0.0f, -half));
    turns.half = half;
    turns.known = true;
  }
  if (engine::Image* image = cone.TryGet()) {
    image->transform().SetLocalRotation(turns.positive);
    image->SetFillAmount(angle / 360.0f);
  }
  if (engine::Image* edge = rightEdge.TryGet()) edge->transform().SetLocalRotation(turns.positive);
  if (engine::Image* edge = leftEdge.TryGet()) edge->transform().SetLocalRotation(turns.negative);
}

void AimingConeController::Fade(float alpha, float duration) {
  engine::CanvasGroup* root = group.TryGet();
  if (root == nullptr) return;
  // A fade still running is completed first, so it cannot go on writing alpha against the new
  // value.
  engine::Tween::CompleteTarget(*root, true);
  if (duration <= 0.0f) {
    root->alpha = alpha;
    return;
  }
  engine::UITweens::Fade(group, alpha, duration);
}

void AimingConeController::Show(bool animated) {
  // Reads the cached states, so a callback must store the new state before calling Show. A refusal
  // leaves both the alpha and _isShowing as they were.
  if (Is<PlayerState_Dash>(*_currentPlayerState) || HidesCone(*_currentWeaponState)) return;
  *_isShowing = true;
  Fade(1.0f, animated ? fadeInDuration : 0.0f);
}

void AimingConeController::Hide(bool animated) {
  *_isShowing = false;
  Fade(0.0f, animated ? fadeOutDuration : 0.0f);
}

void AimingConeController::UnsubscribeWeapon() {
  if (WeaponController* weapon = _currentActiveWeapon->TryGet()) {
    weapon->OnWeaponStateChanged.Unsubscribe(this, &AimingConeController::Weapon_OnStateChanged);
  }
  // Uses the player remembered when subscribing instead of asking the weapon for its owner again,
  // as the answer may have changed since.
  if (PlayerController* player = _subscribedPlayer->TryGet()) {
    player->OnPlayerStateChanged.Unsubscribe(this, &AimingConeController::Player_OnStateChanged);
  }
  *_subscribedPlayer = nullptr;
}

void AimingConeController::Inventory_OnItemEquipped(engine::Ref<InventoryItem> item) {
  PlayerInventoryController* inventory = _playerInventory->TryGet();
  PlayerController* owner = inventory != nullptr ? inventory->Player.TryGet() : nullptr;
  if (owner != nullptr) {
    std::shared_ptr<PlayerTeamProfile> profile = owner->PlayerSharedData();
    // A bot or an owner that is not controllable gets no cone: it vanishes without a fade and the
    // new weapon is not subscribed to. If no owner is found, this check is passed over.
    if (!profile->IsControllable() || profile->IsBot()) {
      Hide(false);
      return;
    }
  }
  engine::Ref<WeaponController> weapon = item.As<WeaponController>();
  if (!weapon) return;
  // Must run before _currentActiveWeapon is overwritten, because it unsubscribes from the weapon
  // held there.
  UnsubscribeWeapon();
  *_currentActiveWeapon = weapon;
  weapon->OnWeaponStateChanged.Subscribe(this, &AimingConeController::Weapon_OnStateChanged);
  *_currentWeaponState = weapon->CurrentState();
  if (engine::Ref<PlayerController> player = weapon->OwnerPlayer()) {
    player->OnPlayerStateChanged.Subscribe(this, &AimingConeController::Player_OnStateChanged);
    *_subscribedPlayer = player;
    *_currentPlayerState = player->CurrentState();
  }
  // If the new weapon hides the cone and it is already hidden, the second branch runs, but Show
  // refuses because the weapon state was cached above.
  if (HidesCone(weapon->CurrentState()) && *_isShowing) {
    Hide(true);
  } else if (!*_isShowing) {
    Show(true);
  }
}

void AimingConeController::Weapon_OnStateChanged(WeaponStatePtr /*from*/, WeaponStatePtr to) {
  *_currentWeaponState = to;
  // Weapon states outside these two groups leave the cone as it is.
  if (Is<WeaponState_InActive>(to) || Is<WeaponState_Reloading>(to)) {
    Hide(true);
  } else if (Is<WeaponState_Idle>(to) || Is<WeaponState_Aiming>(to)) {
    Show(true);
  }
}

void AimingConeController::Player_OnStateChanged(PlayerStatePtr /*from*/, PlayerStatePtr to) {
  *_currentPlayerState = to;
  if (Is<PlayerState_Dash>(to)) {
    Hide(true);
  } else {
    // Leaving a dash does not force the cone on: Show still refuses while the cached weapon state
    // is reloading or inactive.
    Show(true);
  }
}
