/*
 * Links a projectile's behaviour to its motor on Awake, records weapon and shooter at spawn, and
 * answers hits and destruction with pooled effects and a sound. OnHit stores the hit before
 * anything else, because SpawnEffect takes its place and facing from that record, and
 * DestroyProjectile later draws on the same one.
 */
#include "combat/projectiles/ProjectileFramework.h"

#include "combat/match/IPlayerCharacter.h"
#include "combat/projectiles/EnvironmentMaterialsContainer.h"
#include "combat/projectiles/ProjectileMotorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "toolkit/effects/AudioManager.h"
#include "toolkit/effects/PoolManager.h"

void ProjectileFramework::Awake() { OnCreated(); }

void ProjectileFramework::OnCreated() {
  if (_motor.IsNull()) _motor = GetComponent<ProjectileMotorController>();
  // The motor forwards its steps through this pointer and does not check it, so it has to be set
  // before the first Shoot or Tick.
  _motor->Projectile = engine::Ref<IProjectile>(static_cast<IProjectile*>(this));
}

// Uses the motor's own owner lookup, so both resolve the shooter from a weapon in the same way.
engine::Ref<PlayerController> ProjectileFramework::ShooterOf(const engine::Ref<WeaponController>& weapon) {
  engine::Ref<IPlayerCharacter> character = ProjectileMotorController::ShooterCharacterOf(weapon);
  return character ? character->AsPlayerController() : nullptr;
}

void ProjectileFramework::OnSpawned(engine::Vector3& /*velocity*/, engine::Vector3 /*shootDirection*/,
                                    engine::Ref<WeaponController> weapon) {
  *_weapon = weapon;
  *_shooter = ShooterOf(weapon);
}

void ProjectileFramework::OnHit(engine::Vector3& /*velocity*/, engine::Vector3& /*position*/,
                                const engine::RaycastHit& hit, float /*fixedDeltaTime*/) {
  *_lastHit = hit;
  if (UseMaterialHitEffect) {
    engine::Ref<EnvironmentMaterialObject> surface;
    if (engine::Ref<engine::GameObject> obj = hit.gameObject()) surface = obj->GetComponent<EnvironmentMaterialObject>();
    // A null surface also ends in the else branch, since GetMaterial answers it with null. A
    // matched material with ShowParticles off spawns nothing; HitEffect does not step in for it.
    if (engine::Ref<EnvironmentMaterialSO> material = EnvironmentMaterialsContainer::GetMaterial(surface)) {
      if (material->ShowParticles) SpawnEffect(material->GetHitParticle());
    } else {
      SpawnEffect(HitEffect);
    }
  } else {
    SpawnEffect(HitEffect);
  }
  PlayHitSound();
}

void ProjectileFramework::DestroyProjectile() { SpawnEffect(DestroyEffect); }

void ProjectileFramework::SpawnEffect(const engine::Ref<engine::ParticleSystem>& effect) {
  // An effect slot may be left empty; nothing is spawned then.
  if (!effect) return;
  const engine::RaycastHit& hit = *_lastHit;
  HalvernTools::PoolManager::Create<engine::ParticleSystem>(
      engine::Ref<engine::GameObject>(effect->gameObject()), hit.point + hit.normal * 0.05f,
      engine::Quaternion::LookRotation(hit.normal));
}

void ProjectileFramework::PlayHitSound() {
  if (!SharedSettings.HitSound) return;
  HalvernTools::AudioPlayOptions options;
  options.blend = 1.0f;
  // During a motor hit the object has not been placed yet, so the sound comes from where the step
  // began, not from the hit point.
  options.position = transform().position();
  HalvernTools::AudioManager::Play(SharedSettings.HitSound, options);
}
