#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/ProjectileSharedSettings.h"
#include "app/settings/ShootSequenceData.h"
#include "app/settings/WeaponDataObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "toolkit/singletons/SerializedBases.h"

// One weapon template's tuning. Each weapon template references its own asset (there is no cached accessor);
// the catalog's weapon record overwrites it in memory through FetchData.
class WeaponSharedSettings : public toolkit::SerializedAsset {
  ENGINE_TYPE(WeaponSharedSettings, "WeaponSharedSettings", toolkit::SerializedAsset)

 public:
  static constexpr std::string_view FILE_NAME = "WeaponSharedSettings";
  static constexpr std::string_view MENU_NAME = "Weapons";
  // A catalog burst count above this is cut to it: every step is a list entry and a timed spawn.
  static constexpr int MaxShootSteps = 64;
  // Seconds after FetchData at which the projectile values are applied again.
  static constexpr float ProjectileDataReapplyDelay = 5.0f;

  WeaponSharedSettings() = default;

  engine::Ref<engine::Sprite> icon;
  std::string weaponId;     // the catalog item id last applied
  float StartAngle = 45.0f;  // aim cone when aiming starts, degrees
  float TargetAngle = 5.0f;  // aim cone the aim narrows to, degrees
  float AimSpeed = 30.0f;    // degrees per second
  float Range = 10.0f;
  bool CanReload = true;
  float ReloadDelay = 1.0f;
  std::int32_t Ammo = 10;
  float ShootInterval = 0.5f;
  std::vector<ShootSequenceData> ShootSequence;
  // The projectile templates a step can spawn; the first is the weapon's main projectile.
  std::vector<engine::Ref<IProjectileSettingsHolder>> Projectiles;
  engine::Ref<engine::AudioClip> ReloadSound;
  std::vector<engine::Ref<engine::ParticleSystem>> MuzzleEffects;
  engine::Ref<engine::GameObject> Laser;
  engine::Ref<engine::GameObject> Muzzle;
  bool HighThrowAnimation = false;
  // Applied by the shooting state to each projectile it spawns.
  std::function<void(IProjectileSettingsHolder& projectile)> ProcessProjectileData = [](IProjectileSettingsHolder&) {};

  // Applies a catalog weapon record: scalars, a rebuilt shot sequence, the main projectile's values and the copy
  // callback; applies the projectile values again ProjectileDataReapplyDelay seconds of game time later.
  void FetchData(const WeaponDataObject& weaponData);
  // The record last applied, with the current values written back into it; null before any FetchData.
  WeaponDataObject* GetWeaponDataObject();
  // Applies the record's projectile values to the main projectile template again.
  void HandleProjectileData();

 private:
  // The main projectile template, or null.
  engine::Ref<IProjectileSettingsHolder> MainProjectile() const;
  static bool IsBullet(const engine::Ref<IProjectileSettingsHolder>& projectile);
  static bool IsBullet(IProjectileSettingsHolder& projectile);

  std::optional<WeaponDataObject> weaponDataObject;
};
