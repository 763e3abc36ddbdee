#pragma once

#include "combat/match/IHealth.h"
#include "combat/projectiles/IProjectile.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"

class PlayerController;
class PlayerWeaponEventsWrapper;
namespace engine {
class Transform;
}

// Ricochet sounds for projectile impacts on geometry near the local human player.
class PlayerCloseByBulletHitsRicochetSoundPlayer : public engine::Behaviour {
  ENGINE_TYPE(PlayerCloseByBulletHitsRicochetSoundPlayer,
              "Tarnvale.Gameplay.PlayerCloseByBulletHitsRicochetSoundPlayer", engine::Behaviour)

 public:
  // Impacts farther than this are not heard.
  static constexpr float HearingDistance = 5.0f;

  PlayerCloseByBulletHitsRicochetSoundPlayer() = default;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Every character's player hears every hit: it reads the arguments in place.
  void ProjectileMotor_OnProjectileHit(const engine::Ref<IProjectile>& projectile, const engine::Ref<IHealth>& health,
                                       const engine::RaycastHit& hit);

  // The character on the relay's object, found once.
  PlayerController* Character();

  engine::NonSerialized<engine::Ref<PlayerWeaponEventsWrapper>> m_PlayerWeaponEventsWrapper;
  engine::NonSerialized<engine::Ref<PlayerController>> m_Character;
  // The character's transform, found with it: a component's transform is its object's for its whole life.
  engine::NonSerialized<engine::Transform*> m_CharacterTransform{nullptr};
};
