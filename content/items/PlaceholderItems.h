#pragma once

#include "app/InventoryItem.h"
#include "app/settings/ProjectileSharedSettings.h"
#include "app/settings/WeaponSharedSettings.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// Stand-ins on the item templates until the combat classes exist: a weapon or utility with its shared settings,
// and a projectile template carrying its settings record. Minimal on purpose; the real classes replace them.
class PlaceholderWeapon : public InventoryItem {
  ENGINE_TYPE(PlaceholderWeapon, "PlaceholderWeapon", InventoryItem)

 public:
  PlaceholderWeapon() = default;

  engine::Ref<WeaponSharedSettings> SharedSettings;
};

class PlaceholderProjectile : public engine::Behaviour, public IProjectileSettingsHolder {
  ENGINE_TYPE(PlaceholderProjectile, "PlaceholderProjectile", engine::Behaviour)

 public:
  PlaceholderProjectile() = default;

  ProjectileSharedSettings SharedSettings;

  ProjectileSharedSettings& GetSharedSettings() override { return SharedSettings; }
};
