/*
 * Listens to the projectile hit event shared by all projectiles and plays a ricochet when a shot
 * strikes something without health close to the local human player. Each hit passes a chain of
 * tests, from the health handle through the player's profile to the distance, before a sound is
 * chosen. Volume falls linearly with distance, and the mixer group depends on what blocks the
 * sound.
 */
#include "combat/presentation/PlayerCloseByBulletHitsRicochetSoundPlayer.h"

#include "app/settings/BulletRicochetSoundsContainer.h"
#include "app/settings/GameSharedSettings.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/PlayerController.h"
#include "combat/presentation/AudioSystemsManager.h"
#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/weapons/PlayerWeaponEventsWrapper.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "toolkit/effects/AudioManager.h"
#include "toolkit/tools/ExtensionMethods.h"

void PlayerCloseByBulletHitsRicochetSoundPlayer::Awake() {
  *m_PlayerWeaponEventsWrapper = GetComponentInParent<PlayerWeaponEventsWrapper>();
}

PlayerController* PlayerCloseByBulletHitsRicochetSoundPlayer::Character() {
  PlayerWeaponEventsWrapper* relay = m_PlayerWeaponEventsWrapper->TryGet();
  if (relay == nullptr) return nullptr;
  engine::Ref<PlayerController>& character = *m_Character;
  // Character and transform are looked up together, so the transform is set whenever this method
  // returns a character. A failed lookup is not remembered, and the next hit tries again.
  if (!character) {
    character = relay->GetComponent<PlayerController>();
    PlayerController* found = character.TryGet();
    *m_CharacterTransform = found != nullptr ? &found->transform() : nullptr;
  }
  return character.TryGet();
}

void PlayerCloseByBulletHitsRicochetSoundPlayer::OnEnable() {
  // The event outlives any one component, so the subscription is held only while enabled and
  // OnDisable has to mirror it.
  ProjectileMotorController::OnProjectileHit->Subscribe(
      this, &PlayerCloseByBulletHitsRicochetSoundPlayer::ProjectileMotor_OnProjectileHit);
}

void PlayerCloseByBulletHitsRicochetSoundPlayer::OnDisable() {
  ProjectileMotorController::OnProjectileHit->Unsubscribe(
      this, &PlayerCloseByBulletHitsRicochetSoundPlayer::ProjectileMotor_OnProjectileHit);
}

void PlayerCloseByBulletHitsRicochetSoundPlayer::ProjectileMotor_OnProjectileHit(
    const engine::Ref<IProjectile>& projectile, const engine::Ref<IHealth>& health, const engine::RaycastHit& hit) {
  // Every character hears every hit: the cheapest way out first.
  if (health) return;
  PlayerController* player = Character();
  if (player == nullptr) return;
  // Looked at in place: nothing before the last look can replace the character's profile.
  const std::shared_ptr<PlayerTeamProfile>& profile = player->PlayerSharedDataInPlace();
  if (!profile || !profile->IsControllable() || profile->IsBot()) return;
  IProjectile* shot = projectile.TryGet();
  if (shot == nullptr) return;
  engine::Ref<ProjectileMotorController> motor = shot->Motor();
  if (!motor) return;

  const engine::Vector3 impact = motor->transform().position();
  // The cached transform can be used without a test, since Character() has already returned a
  // character.
  const float distance = engine::Vector3::Distance(impact, (*m_CharacterTransform)->position());
  if (distance > HearingDistance) return;
  const BulletRicochetSoundsContainer* sounds = BulletRicochetSoundsContainer::Instance().TryGet();
  if (sounds == nullptr || sounds->RicochetSounds.empty()) return;

  // Volume runs from 1 at the character to 0 at the hearing distance: an impact 2 units away gives
  // (5 - 2) / 5 = 0.6.
  HalvernTools::AudioPlayOptions options;
  // Exactly at the edge the sound plays silently.
  options.volume = (HearingDistance - distance) / HearingDistance;
  options.pitch = engine::Random::Range(0.8f, 1.2f);
  engine::Ref<engine::AudioSource> source =
      HalvernTools::AudioManager::Play(HalvernTools::ExtensionMethods::GetRandomItem(sounds->RicochetSounds), options);
  engine::AudioSource* played = source.TryGet();
  const GameSharedSettings* settings = GameSharedSettings::Instance().TryGet();
  // The sound has already been started here, so missing settings only leave it on its default
  // routing.
  if (played == nullptr || settings == nullptr) return;
  // The point is moved 0.25 out along the surface normal, so the blocking test does not start
  // inside the wall that was hit.
  played->SetOutputAudioMixerGroup(AudioSystemsManager::GetMixerGroupBasedOnSoundBlockingLayers(
      settings->Mixer_PlayerSFX, settings->Mixer_BehindWallsSFX, impact + hit.normal * 0.25f,
      settings->SoundBlockingLayers));
}
