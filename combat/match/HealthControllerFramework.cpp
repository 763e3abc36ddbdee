/*
 * Keeps one health value and derives the alive or dead state from it. A projectile hit enters
 * through OnHit, which filters it by match state and team and passes the damage to RemoveHealth.
 * Adding and removing both end in SetHealth, which stores, clamps, raises the change events and
 * then runs the death check. That check calls SetState only when health and state disagree, so
 * handlers of a health change run before those of the death it causes.
 */
#include "combat/match/HealthControllerFramework.h"

#include <algorithm>
#include <utility>

#include "app/settings/ProjectileSharedSettings.h"
#include "combat/match/IPlayerCharacter.h"
#include "combat/match/IProjectileHitSource.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamProfile.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

int HealthControllerFramework::SubscribeOnHealthChange(std::weak_ptr<const void> life, HealthChangeHandler handler) {
  return OnHealthChange.Subscribe(std::move(life), std::move(handler));
}
void HealthControllerFramework::UnsubscribeOnHealthChange(int token) { OnHealthChange.Unsubscribe(token); }
int HealthControllerFramework::SubscribeOnMaxHealthChange(std::weak_ptr<const void> life,
                                                          HealthChangeHandler handler) {
  return OnMaxHealthChange.Subscribe(std::move(life), std::move(handler));
}
void HealthControllerFramework::UnsubscribeOnMaxHealthChange(int token) { OnMaxHealthChange.Unsubscribe(token); }
int HealthControllerFramework::SubscribeOnStateChange(std::weak_ptr<const void> life, StateChangeHandler handler) {
  return OnStateChange.Subscribe(std::move(life), std::move(handler));
}
void HealthControllerFramework::UnsubscribeOnStateChange(int token) { OnStateChange.Unsubscribe(token); }

float HealthControllerFramework::Health() { return _health; }
// Raises no event and leaves the state alone; callers that need either go through SetHealth.
void HealthControllerFramework::Health(float value) {
  _health = value;
  ClampHealth();
}
float HealthControllerFramework::MaxHealth() { return _maxHealth; }
void HealthControllerFramework::MaxHealth(float value) { _maxHealth = value; }

// The zero limit comes last, so it wins should the maximum be negative. With a maximum of 100, 130
// becomes 100 and -20 becomes 0.
void HealthControllerFramework::ClampHealth() {
  if (_clampHealthLimit) _health = std::min(_health, MaxHealth());
  if (_clampHealthToZero) _health = std::max(_health, 0.0f);
}

float HealthControllerFramework::GetHealth() { return Health(); }
float HealthControllerFramework::GetMaxHealth() { return MaxHealth(); }

// `before` is read ahead of the store so that handlers get both values, the second one after
// clamping: 90 plus 30 with a maximum of 100 reports 90 and 100.
void HealthControllerFramework::SetHealth(float newHealth, DamageArgs args) {
  const float before = Health();
  Health(newHealth);
  // Raised even when the value did not change.
  OnHealthChange.Invoke(before, Health(), args);
  // Health is read again, so a change made by an instance handler shows up here.
  OnHealthChangeGlobal->Invoke(before, Health(), args);
  CheckForDeathLogic(std::move(args));
}

void HealthControllerFramework::SetMaxHealth(float newMaxHealth) {
  const float before = MaxHealth();
  // The current health is not clamped again.
  MaxHealth(newMaxHealth);
  // A new maximum has no shooter or victim, so handlers get a record with both ids at -1.
  const DamageArgs none;
  OnMaxHealthChange.Invoke(before, MaxHealth(), none);
  OnMaxHealthChangeGlobal->Invoke(before, MaxHealth(), none);
  CheckForDeathLogic(none);
}

void HealthControllerFramework::AddHealth(DamageArgs args, float amountToAdd) {
  SetHealth(Health() + amountToAdd, std::move(args));
}

// Health 30 less 50 gives -20, which the default clamping stores as 0, and the death check then
// sets Dead. A negative amount would heal.
void HealthControllerFramework::RemoveHealth(DamageArgs args, float amountToTake) {
  SetHealth(Health() - amountToTake, std::move(args));
}

HealthState HealthControllerFramework::GetState() { return _state; }
bool HealthControllerFramework::IsDead() { return GetState() == HealthState::Dead; }

// Does not compare with the old state: setting the same state again raises both events again.
void HealthControllerFramework::SetState(HealthState newState, DamageArgs args) {
  _state = newState;
  OnStateChange.Invoke(newState, args);
  // A handler of the instance event may have changed the state already.
  OnStateChangeGlobal->Invoke(_state, args);
}

// Exactly 0 counts as dead. The comparison with the current state keeps further hits on a dead
// owner from announcing the death again, and any health above 0 revives.
void HealthControllerFramework::CheckForDeathLogic(DamageArgs args) {
  if (GetHealth() > 0.0f && IsDead()) SetState(HealthState::Alive, args);
  if (GetHealth() <= 0.0f && !IsDead()) SetState(HealthState::Dead, args);
}

void HealthControllerFramework::OnHit(engine::Ref<IDamager> damager) {
  engine::Object* damagerObject = damager.TryGetObject();
  // The damager must offer the hit-source interface and also be of the named engine class; failing
  // either one logs an error and does no damage.
  auto* motor = dynamic_cast<IProjectileHitSource*>(damagerObject);
  if (damagerObject == nullptr || motor == nullptr || !damagerObject->IsA("ProjectileMotorController")) {
    engine::Log::Error("No projectile!?");
    return;
  }
  const engine::Ref<IPlayerCharacter> shooterRef = motor->GetHitShooter();
  IPlayerCharacter* shooter = shooterRef.TryGet();
  if (shooter == nullptr) {
    engine::Log::Error("Projectile has no shooter!?");
    return;
  }

  // RoundStarted is not enough here, although the hub's IsGameRunning accepts it: hits in that
  // state are dropped without a log entry.
  const MatchState matchState = MatchManager::Instance()->GetState();
  if (matchState != MatchState::RoundRunning && matchState != MatchState::RoundDraw) return;

  const std::shared_ptr<PlayerTeamProfile> shooterProfile = shooter->PlayerSharedData();
  std::shared_ptr<PlayerTeamProfile> victimProfile;
  // A target without a character, such as a dummy, has no team to compare. It skips the test and
  // is recorded with victim id -1.
  if (const engine::Ref<IPlayerCharacter> victim = GetComponent<IPlayerCharacter>()) {
    victimProfile = victim->PlayerSharedData();
    // No friendly fire and no self-damage.
    if (victimProfile->TeamToken() == shooterProfile->TeamToken()) return;
  }

  // A motor without its projectile is a scene error: the dereference throws.
  const engine::Ref<engine::Component> projectile = motor->GetHitProjectile();
  engine::Transform& pose = projectile->transform();
  auto* settings = dynamic_cast<IProjectileSettingsHolder*>(&*projectile);
  if (settings == nullptr) throw engine::MissingReferenceException("The projectile carries no projectile settings");
  // Dropping the height before normalizing keeps the push level and at full strength: forward
  // (0.6, -0.8, 0) becomes (1, 0, 0), so a force of 5 pushes by (5, 0, 0).
  engine::Vector3 push = pose.forward();
  push.y = 0.0f;
  const engine::Vector3 hitForce = push.normalized() * settings->GetSharedSettings().PushForce;

  DamageArgs record(shooterProfile->ViewID, victimProfile ? victimProfile->ViewID : -1, pose.position(), hitForce,
                    shooter->AsPlayerController(), engine::Ref<IHealth>(static_cast<IHealth*>(this)));
  // Sent before the health is taken, so listeners that read the victim's health here still see the
  // value from before this hit.
  shooterProfile->SendHealthHitEvent(engine::Ref<IHealth>(static_cast<IHealth*>(this)), record);
  RemoveHealth(record, damager->Damage());
}
