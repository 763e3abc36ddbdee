/*
 * Takes a weapon from press to shot and back. A press moves Idle to Aiming, where the cone
 * narrows; the release picks Shooting, QueuedShot or Idle; a shot spends one round and queues
 * Reloading when none is left, Idle otherwise. The states work through the weapon they share: they
 * read and clear its UseDown and UseUp flags, keep its angle, ammunition and time stamps, and ask
 * for the next state with QueueState instead of switching on the spot. Some updates borrow another
 * state's, so a queued shot still aims and an aiming weapon still follows its owner.
 */
#include "combat/weapons/WeaponStates.h"

#include <cstddef>
#include <memory>

#include "app/settings/GameBalancingSettings.h"
#include "app/shared/GameSharedData.h"
#include "combat/match/MatchManager.h"
#include "combat/match/MatchState.h"
#include "combat/player/PlayerController.h"
#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/WeaponController.h"
#include "combat/weapons/WeaponStatesFactory.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "toolkit/effects/AudioManager.h"
#include "toolkit/effects/PoolManager.h"
#include "toolkit/routines/SequenceBuilder.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

bool Blocked(WeaponController& weapon) { return !weapon.PassedBlockedStates(); }

void PlayAt(const engine::Ref<engine::AudioClip>& clip, const Vector3& position) {
  HalvernTools::AudioPlayOptions options;
  options.position = position;
  options.blend = 1.0f;
  HalvernTools::AudioManager::Play(clip, options);
}

// Closes a share of the remaining turn, so the motion slows as it nears the parent's orientation.
// At 5 * 0.02 s a tenth is closed; a long frame of 0.3 s gives 1.5, which is clamped to 1 and
// lands on identity.
void EaseLocalRotationToIdentity(WeaponController& weapon, float fraction) {
  engine::Transform& t = weapon.transform();
  t.SetLocalRotation(Quaternion::Lerp(t.localRotation(), Quaternion::identity(), engine::Mathf::Clamp01(fraction)));
}

// RoundDraw counts as play too, so a weapon going inactive then is not refilled.
bool InRoundPlay(MatchState state) {
  return state == MatchState::RoundStarted || state == MatchState::RoundRunning || state == MatchState::RoundDraw;
}

}  // namespace

float CurrentShootQueueTime() {
  engine::Ref<GameBalancingSettings> balancing = GameBalancingSettings::Instance();
  return balancing ? balancing->ShootQueueTime : GameBalancingSettings().ShootQueueTime;
}

// --- InActive ---

void WeaponState_InActive::EnterState() {
  engine::Ref<MatchManager> hub = MatchManager::Instance();
  // With no match hub, or in round play, both the ammunition and the input flags stay as they are:
  // a weapon put away with 2 of 6 rounds in RoundRunning still has 2.
  if (!hub || InRoundPlay(hub->GetState())) return;
  if (_ctx->SharedSettings->CanReload) _ctx->CurrentAmmo(_ctx->SharedSettings->Ammo);
  // A press left over from before would be taken by Idle as a new one and start aiming.
  _ctx->UseDown = false;
  _ctx->UseUp = false;
}

// The opposite of the test by which an owned weapon leaves Idle, so the same conditions cannot
// send it back and forth.
void WeaponState_InActive::CheckSwitchState() {
  if (_ctx->IsEquipped && !Blocked(*_ctx)) _ctx->QueueState(_ctx->States().Idle());
}

void WeaponState_InActive::Update(float dt) { EaseLocalRotationToIdentity(*_ctx, 5.0f * dt); }

// --- Idle ---

void WeaponState_Idle::CheckSwitchState() {
  WeaponController& weapon = *_ctx;
  if (!weapon.Owner()) return;
  if (weapon.UseDown) {
    weapon.UseDown = false;
    weapon.QueueState(weapon.States().Aiming());
  }
  // Tested after the press on purpose of order: if both apply, Aiming is queued first and InActive
  // behind it, so the weapon ends up inactive.
  if (!weapon.IsEquipped || Blocked(weapon)) weapon.QueueState(weapon.States().InActive());
}

// Also reached from Aiming and, through it, from QueuedShot, so a change here affects all three
// states.
void WeaponState_Idle::Update(float /*dt*/) {
  WeaponController& weapon = *_ctx;
  if (const engine::Ref<engine::Component>& owner = weapon.Owner()) {
    weapon.transform().SetRotation(owner->transform().rotation());
  }
}

// --- Reloading ---

void WeaponState_Reloading::EnterState() {
  WeaponController& weapon = *_ctx;
  const WeaponSharedSettings& settings = *weapon.SharedSettings;
  // A weapon that cannot reload leaves with its ammunition and LastReloadTime untouched.
  if (!settings.CanReload) {
    weapon.QueueState(weapon.States().InActive());
    return;
  }
  if (settings.ReloadSound) PlayAt(settings.ReloadSound, weapon.transform().position());
  // The rounds are back at the start of the reload, not at its end; CheckSwitchState measures the
  // wait from the time stamp set here.
  weapon.CurrentAmmo(settings.Ammo);
  weapon.LastReloadTime(GameSharedData::GetTime());
}

void WeaponState_Reloading::CheckSwitchState() {
  WeaponController& weapon = *_ctx;
  const float reloadDelay = weapon.SharedSettings->ReloadDelay;
  const float elapsed = GameSharedData::GetTime() - weapon.LastReloadTime();
  if (elapsed > reloadDelay) weapon.QueueState(weapon.States().Idle());
  // With a delay of 2 s and a queue time of 0.3 s, a release seen after 1.7 s becomes a queued
  // shot. An earlier one is not cleared here, so later checks test it again. Past 2 s both
  // transitions may be queued; Idle goes first, so the weapon still ends in QueuedShot.
  if (weapon.UseUp && elapsed > reloadDelay - CurrentShootQueueTime()) {
    weapon.UseUp = false;
    weapon.QueueState(weapon.States().QueuedShot());
  }
}

void WeaponState_Reloading::Update(float dt) { EaseLocalRotationToIdentity(*_ctx, 3.0f * dt); }

// --- Aiming ---

void WeaponState_Aiming::EnterState() { _ctx->Angle(_ctx->SharedSettings->StartAngle); }

// MoveTowards stops at TargetAngle without passing it: from 30 toward 5 at speed 50, a 0.1 s frame
// gives 25, and the cone is fully narrowed after 0.5 s.
void WeaponState_Aiming::Update(float dt) {
  WeaponController& weapon = *_ctx;
  const WeaponSharedSettings& settings = *weapon.SharedSettings;
  weapon.Angle(engine::Mathf::MoveTowards(weapon.Angle(), settings.TargetAngle, settings.AimSpeed * dt));
  weapon.States().Idle()->Update(dt);
}

void WeaponState_Aiming::CheckSwitchState() {
  WeaponController& weapon = *_ctx;
  // Comes before the release test, so a weapon put away or blocked while aiming does not fire.
  if (!weapon.IsEquipped || Blocked(weapon)) {
    weapon.QueueState(weapon.States().InActive());
    return;
  }
  if (!weapon.UseUp) return;
  weapon.UseUp = false;
  if (weapon.CanFireNow()) {
    weapon.QueueState(weapon.States().Shooting());
  } else if (weapon.CanQueueFire()) {
    // Too early to fire but close enough to wait. When this is refused as well, the release is
    // used up and a new press is needed to aim again.
    weapon.QueueState(weapon.States().QueuedShot());
  } else {
    weapon.QueueState(weapon.States().Idle());
  }
}

// Widens the cone back over 0.1 s: leaving at 10 with a StartAngle of 30 passes 20 halfway. The
// start values are copied because the ease runs on after the state is left, and the weapon is
// looked up at every step because it may be gone by then.
void WeaponState_Aiming::ExitState() {
  const float a0 = _ctx->Angle();
  const float startAngle = _ctx->SharedSettings->StartAngle;
  engine::Ref<WeaponController> weapon = _ctx;
  // Not killed on the next state: re-aiming within the ease lets both drive the angle, as the game always did.
  engine::Tween::Float(0.0f, 1.0f, 0.1f, [weapon, a0, startAngle](float t) {
    if (WeaponController* w = weapon.TryGet()) w->Angle(a0 + engine::Mathf::Clamp01(t) * (startAngle - a0));
  });
}

// --- QueuedShot ---

void WeaponState_QueuedShot::EnterState() {
  engine::Ref<PlayerController> player = _ctx->OwnerPlayer();
  if (!player) return;
  // Keeps the direction the owner faced at the release, for as long as the shot waits; ExitState
  // sets it back to zero.
  player->LockedQueueShotDirection(_ctx->Owner()->transform().forward());
}

void WeaponState_QueuedShot::ExitState() {
  if (engine::Ref<PlayerController> player = _ctx->OwnerPlayer()) player->LockedQueueShotDirection(Vector3::zero());
}

// CheckSwitchState is empty for this state, so its own way out is here, on the first update in
// which the weapon may fire.
void WeaponState_QueuedShot::Update(float dt) {
  WeaponController& weapon = *_ctx;
  weapon.States().Aiming()->Update(dt);
  if (weapon.CanFireNow()) weapon.QueueState(weapon.States().Shooting());
}

// --- Shooting ---

WeaponState_Shooting::WeaponState_Shooting(engine::Ref<WeaponController> ctx) : WeaponStateBase(std::move(ctx)) {
  // The factory makes this state on first request, so the rest pose is whatever local pose the
  // muzzle has at that moment.
  if (engine::Transform* point = _ctx->MasterShootPoint.TryGet()) {
    _shootPointStartOrigin = point->localPosition();
    _shootPointStartDirection = point->localEulerAngles();
  }
}

// Needs MasterShootPoint to be set; the sequence's last step tests it before calling.
void WeaponState_Shooting::ResetShootPoint() {
  engine::Transform& point = *_ctx->MasterShootPoint;
  point.SetLocalPosition(_shootPointStartOrigin);
  point.SetLocalEulerAngles(_shootPointStartDirection);
}

void WeaponState_Shooting::EnterState() {
  // The reset must come first, or the world pose read below would include any displacement of the
  // muzzle since the last shot.
  ResetShootPoint();
  engine::Transform& point = *_ctx->MasterShootPoint;
  _startOrigin = point.position();
  _startDirection = point.forward();
  Shoot(_startOrigin, _startDirection, 0.0f);
}

// Shoot has already queued the following state from EnterState; InActive goes in behind it.
void WeaponState_Shooting::CheckSwitchState() {
  if (!_ctx->IsEquipped) _ctx->QueueState(_ctx->States().InActive());
}

void WeaponState_Shooting::Shoot(const Vector3& /*newOrigin*/, const Vector3& newDirection, float delay) {
  WeaponController& weapon = *_ctx;
  weapon.LastShootTime(GameSharedData::GetTime());

  const engine::Ref<WeaponController> self = _ctx;
  // The states outlive nothing: the factory holds them and the weapon holds the factory, so the sequence keeps the
  // factory's state alive and checks the weapon before every step.
  std::shared_ptr<WeaponState_Shooting> state = weapon.States().Shooting();
  std::shared_ptr<HalvernTools::SequenceBuilder> sequence = HalvernTools::SequenceBuilder::Sequence();
  const WeaponSharedSettings& settings = *weapon.SharedSettings;
  // Waits add up along the sequence: two steps with a delay of 0.2 s play at 0.2 s and 0.4 s.
  for (const ShootSequenceData& step : settings.ShootSequence) {
    if (step.delay > 0.0f) sequence->WaitForSeconds(step.delay);
    if (step.shootSound) {
      const engine::Ref<engine::AudioClip> sound = step.shootSound;
      sequence->Append([self, sound] {
        if (WeaponController* w = self.TryGet()) PlayAt(sound, w->transform().position());
      });
    }
    // shootDirections sets the number of entries and a shorter index list is filled up with -1.
    // Directions {-10, 0, 10} with muzzleIndices {0} show one muzzle effect, at the first
    // direction.
    for (std::size_t i = 0; i < step.shootDirections.size(); ++i) {
      const float angle = step.shootDirections[i];
      const std::int32_t projectileIndex = i < step.projectileIndices.size() ? step.projectileIndices[i] : -1;
      const std::int32_t muzzleIndex = i < step.muzzleIndices.size() ? step.muzzleIndices[i] : -1;
      // Everything is captured by value because the step may run after Shoot has returned; the
      // settings are read again from the weapon.
      sequence->Append([self, state, angle, projectileIndex, muzzleIndex, newDirection, delay] {
        WeaponController* w = self.TryGet();
        if (w == nullptr || !w->MasterShootPoint || !w->SharedSettings) return;
        const WeaponSharedSettings& s = *w->SharedSettings;
        // Indexes that name no entry spawn nothing rather than read past the lists.
        engine::Ref<IProjectileSettingsHolder> projectile;
        if (projectileIndex >= 0 && static_cast<std::size_t>(projectileIndex) < s.Projectiles.size()) {
          projectile = s.Projectiles[static_cast<std::size_t>(projectileIndex)];
        }
        engine::Ref<engine::ParticleSystem> muzzle;
        if (muzzleIndex >= 0 && static_cast<std::size_t>(muzzleIndex) < s.MuzzleEffects.size()) {
          muzzle = s.MuzzleEffects[static_cast<std::size_t>(muzzleIndex)];
        }
        state->SpawnProjectile(angle, projectile, muzzle, newDirection, delay);
      });
    }
  }
  sequence->Append([self, state] {
    if (WeaponController* w = self.TryGet(); w != nullptr && w->MasterShootPoint) state->ResetShootPoint();
  });
  sequence->Run();

  // The whole sequence costs one round, however many projectiles it spawns.
  weapon.CurrentAmmo(weapon.CurrentAmmo() - 1);
  if (weapon.CurrentAmmo() <= 0) {
    weapon.QueueState(weapon.States().Reloading());
  } else {
    weapon.QueueState(weapon.States().Idle());
  }
}

void WeaponState_Shooting::SpawnProjectile(float angle, const engine::Ref<IProjectileSettingsHolder>& projectileTemplate,
                                           const engine::Ref<engine::ParticleSystem>& muzzleTemplate,
                                           const Vector3& newDirection, float delay) {
  WeaponController& weapon = *_ctx;
  engine::Transform& point = *weapon.MasterShootPoint;
  const engine::Ref<engine::Transform> base = weapon.ShotBase();
  const Vector3 ownerPosition = base->position();
  const Vector3 ownerForward = base->forward();
  // One unit above the owner's position: the start of the obstruction ray and the fallback spawn
  // point.
  const Vector3 raisedPoint = ownerPosition + Vector3(0.0f, 1.0f, 0.0f);
  const int mask = GetHitLayers();

  const Vector3 muzzlePosition = point.position();
  bool blocked = engine::Physics::CheckBox(muzzlePosition, Vector3(0.1f, 0.1f, 0.1f), Quaternion::identity(), mask);
  if (!blocked) {
    // The box finds a muzzle stuck in something, the ray an obstacle between owner and muzzle.
    // Height is left out of the ray's length: a muzzle 0.3 sideways and 0.4 ahead is 0.5 away, so
    // the ray is 1.0 long.
    Vector3 flat = muzzlePosition - ownerPosition;
    flat.y = 0.0f;
    blocked = engine::Physics::Raycast(raisedPoint, ownerForward, flat.magnitude() + 0.5f, mask);
  }
  const Quaternion turn = Quaternion::AngleAxis(angle, Vector3::up());
  const Quaternion rotation = turn * Quaternion::LookRotation(newDirection);
  // Starting at the muzzle when blocked could put the projectile inside or beyond the obstacle.
  const Vector3 position = blocked ? raisedPoint : muzzlePosition;

  if (engine::Ref<engine::Component> templateComponent = projectileTemplate.As<engine::Component>()) {
    engine::Ref<engine::GameObject> copy =
        engine::Instantiate(engine::Ref<engine::GameObject>(templateComponent->gameObject()), position, rotation);
    if (auto* holder = copy->GetComponent<IProjectileSettingsHolder>().TryGet()) {
      // Runs before the motor's Shoot, so the copy's data is adjusted before it is launched.
      if (weapon.SharedSettings->ProcessProjectileData) weapon.SharedSettings->ProcessProjectileData(*holder);
    }
    engine::Ref<ProjectileMotorController> motor = copy->GetComponent<ProjectileMotorController>();
    if (motor) {
      motor->Shoot(turn * point.forward(), _ctx);
      if (delay > 0.0f) {
        HalvernTools::SequenceBuilder::Sequence()
            ->WaitForFrames(1)
            ->Append([motor, delay] {
              // The projectile may be destroyed during the frame waited.
              if (ProjectileMotorController* m = motor.TryGet()) m->Tick(delay);
            })
            ->Run();
      }
    }
  }
  // The effect plays at the muzzle even if the projectile had to start at the raised point.
  if (muzzleTemplate) {
    HalvernTools::PoolManager::Create<engine::ParticleSystem>(
        engine::Ref<engine::GameObject>(muzzleTemplate->gameObject()), point.position(), point.rotation());
  }
}

// The first projectile stands for the whole list; with none, or one without a motor, a default
// mask is returned.
engine::LayerMask WeaponState_Shooting::GetHitLayers() {
  WeaponController& weapon = *_ctx;
  const std::vector<engine::Ref<IProjectileSettingsHolder>>& projectiles = weapon.SharedSettings->Projectiles;
  if (projectiles.empty()) return engine::LayerMask();
  engine::Ref<engine::Component> first = projectiles.front().As<engine::Component>();
  engine::Ref<ProjectileMotorController> motor = first ? first->GetComponent<ProjectileMotorController>() : nullptr;
  if (!motor) return engine::LayerMask();
  bool ownSide = true;
  engine::Ref<PlayerController> player = weapon.OwnerPlayer();
  engine::Ref<MatchManager> hub = MatchManager::Instance();
  // Without a character or a hub there is no side to tell apart: the local side's mask.
  if (player && hub) ownSide = player->PlayerSharedData()->TeamToken() == hub->MyTeamToken;
  return ownSide ? motor->projectileHitLayers : motor->projectileEnemyHitLayers;
}
