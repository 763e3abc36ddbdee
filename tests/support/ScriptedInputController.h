#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/items/InventoryItem.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/InputControllerBase.h"
#include "combat/player/PlayerController.h"
#include "combat/weapons/WeaponController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"

namespace arena_support {

// A bot on the shared input entry: walks to the nearest enemy, keeps it at range while circling, aims and fires,
// throws a grenade now and then, and dashes when hit. Its choices come from its own seeded generator, so a run
// replays exactly whatever else draws from the game's random state.
class ScriptedInputController : public InputControllerBase {
  ENGINE_TYPE(ScriptedInputController, "Tests.ScriptedInputController", InputControllerBase)

 public:
  using Roster = std::vector<engine::Ref<PlayerController>>;

  ScriptedInputController() = default;
  ScriptedInputController(const ScriptedInputController&) = default;

  // Everyone in the fight, its own side included.
  std::shared_ptr<const Roster> Fighters;
  std::uint32_t Seed = 1;
  // Closer than this it circles instead of walking in.
  float PreferredRange = 7.0f;
  float FireRange = 16.0f;
  float GrenadeMinRange = 4.0f;
  float GrenadeMaxRange = 11.0f;
  // Press to release of the fire control.
  float AimHold = 0.15f;
  // The bot fires only once it faces the target this well (cosine).
  float FacingToFire = 0.97f;

  // Counts, for tests and reports.
  int ShotsFired() const { return shots_; }
  int GrenadesThrown() const { return grenades_; }
  int Dashes() const { return dashes_; }
  int HitsTaken() const { return hitsTaken_; }

  void Start() override {
    rng_.InitState(static_cast<int>(Mix(Seed)));
    if (engine::Ref<HealthControllerFramework> health = GetComponent<HealthControllerFramework>()) {
      health->OnHealthChange.Subscribe(this, &ScriptedInputController::Health_OnHealthChange);
    }
    const float now = engine::Time::time();
    nextShot_ = now + Draw(0.2f, 0.6f);
    nextGrenade_ = now + Draw(1.0f, 2.5f);
    nextStrafeFlip_ = now + Draw(0.8f, 2.0f);
    strafeSign_ = Draw(0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f;
  }

  void Update() override {
    if (!Player || !IsControllable()) return;
    const float now = engine::Time::time();
    engine::Ref<HealthControllerFramework> health = GetComponent<HealthControllerFramework>();
    if (health && health->IsDead()) {
      Release();
      hit_ = false;
      return;
    }
    engine::Ref<PlayerController> target = NearestEnemy();
    if (!target) {
      Release();
      FEED_MoveVector(engine::Vector3::zero());
      return;
    }

    const engine::Vector3 self = Player->transform().position();
    engine::Vector3 toTarget = target->transform().position() - self;
    toTarget.y = 0.0f;
    const float distance = toTarget.magnitude();
    const engine::Vector3 along = toTarget.normalized();

    if (now >= nextStrafeFlip_) {
      strafeSign_ = -strafeSign_;
      nextStrafeFlip_ = now + Draw(0.8f, 2.0f);
    }
    const engine::Vector3 side = engine::Vector3(along.z, 0.0f, -along.x) * strafeSign_;
    const engine::Vector3 move = distance > PreferredRange ? along : (side + along * 0.2f).normalized();
    FEED_MoveVector(move);

    if (hit_) {
      hit_ = false;
      ++dashes_;
      FEED_Dash();
    }

    const engine::Vector3 look = AimDirection(*target);
    FEED_LookVector(look);

    switch (phase_) {
      case Phase::Ready: {
        const bool facing = engine::Vector3::Dot(Player->transform().forward(), look) >= FacingToFire;
        if (now >= nextGrenade_ && distance >= GrenadeMinRange && distance <= GrenadeMaxRange && facing &&
            HasUtility()) {
          FEED_UtilityAim();
          phase_ = Phase::Throwing;
          releaseAt_ = now + AimHold;
        } else if (now >= nextShot_ && distance <= FireRange && facing) {
          FEED_Aim();
          phase_ = Phase::Aiming;
          releaseAt_ = now + AimHold;
        }
        break;
      }
      case Phase::Aiming:
        if (now >= releaseAt_) {
          FEED_Fire();
          ++shots_;
          phase_ = Phase::Ready;
          nextShot_ = now + Draw(0.25f, 0.55f);
        }
        break;
      case Phase::Throwing:
        if (now >= releaseAt_) {
          FEED_UtilityFire();
          ++grenades_;
          phase_ = Phase::Ready;
          nextGrenade_ = now + Draw(5.0f, 8.0f);
          nextShot_ = now + Draw(0.3f, 0.6f);
        }
        break;
    }
  }

 private:
  enum class Phase { Ready, Aiming, Throwing };

  void Health_OnHealthChange(float before, float after, DamageArgs /*args*/) {
    if (after >= before) return;
    hit_ = true;
    ++hitsTaken_;
  }

  float Draw(float min, float max) { return min + (max - min) * rng_.NextFloat01(); }

  // Close seeds give close first draws from the engine's generator: spread them first.
  static std::uint32_t Mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
  }

  bool HasUtility() const { return Player->PlayerInventory && Player->PlayerInventory->GetUtility(); }

  // A released control is never left pressed while the bot has nothing to do.
  void Release() {
    if (phase_ == Phase::Aiming) FEED_Fire();
    if (phase_ == Phase::Throwing) FEED_UtilityFire();
    phase_ = Phase::Ready;
  }

  engine::Ref<PlayerController> NearestEnemy() const {
    engine::Ref<PlayerController> best;
    if (!Fighters) return best;
    const TeamToken mine = Player->PlayerSharedData()->TeamToken();
    const engine::Vector3 self = Player->transform().position();
    float bestDistance = 0.0f;
    for (const engine::Ref<PlayerController>& other : *Fighters) {
      if (!other || other == Player) continue;
      if (other->PlayerSharedData()->TeamToken() == mine) continue;
      engine::Ref<HealthControllerFramework> health = other->GetComponent<HealthControllerFramework>();
      if (health && health->IsDead()) continue;
      const float d = (other->transform().position() - self).sqrMagnitude();
      if (!best || d < bestDistance) {
        best = other;
        bestDistance = d;
      }
    }
    return best;
  }

  // Flat, from the muzzle when a weapon is out: the muzzle sits off the character's axis.
  engine::Vector3 AimDirection(PlayerController& target) const {
    engine::Vector3 from = Player->transform().position();
    if (Player->PlayerInventory) {
      engine::Ref<WeaponController> weapon = Player->PlayerInventory->GetActiveItem().As<WeaponController>();
      if (weapon && weapon->MasterShootPoint) from = weapon->MasterShootPoint->position();
    }
    engine::Vector3 direction = target.transform().position() - from;
    direction.y = 0.0f;
    // Too close to tell: keep facing the target's centre from the body.
    if (direction.sqrMagnitude() < 0.01f) direction = target.transform().position() - Player->transform().position();
    direction.y = 0.0f;
    return direction.normalized();
  }

  engine::RandomState rng_;
  Phase phase_ = Phase::Ready;
  bool hit_ = false;
  float nextShot_ = 0.0f;
  float nextGrenade_ = 0.0f;
  float releaseAt_ = 0.0f;
  float nextStrafeFlip_ = 0.0f;
  float strafeSign_ = 1.0f;
  int shots_ = 0;
  int grenades_ = 0;
  int dashes_ = 0;
  int hitsTaken_ = 0;
};

}  // namespace arena_support
