// The first item templates (two weapons, a grenade, a skin), their projectile templates and the weapons'
// settings assets. Placeholder components stand in for the combat classes until those exist.
#include "content/items/ItemTemplates.h"

#include <string>
#include <vector>

#include "content/items/ItemIds.h"
#include "content/items/PlaceholderItems.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"

namespace {

// Filled by position in the registrations below: {12.0f, 1.5f, 30, 0.12f, {0.0f}, false} is range
// 12, reload 1.5, 30 rounds, interval 0.12, one direction, no high throw. Reordering the fields
// would swap values, often without a compile error.
struct WeaponTuning {
  float range;
  float reloadDelay;
  int ammo;
  float shootInterval;
  std::vector<float> directions;
  bool highThrow;
};

void BuildWeapon(engine::GameObject& root, std::string_view id, std::string_view settings) {
  engine::Ref<PlaceholderWeapon> weapon = root.AddComponent<PlaceholderWeapon>();
  weapon->ID = InventoryItemID(std::string(id));
  // Loaded while the template is built, so the settings asset has to be registered under this name
  // by then. The grenade goes through this builder too.
  weapon->SharedSettings = engine::Resources::Load<WeaponSharedSettings>(settings);
  // The character's left hand grips here.
  engine::Ref<engine::GameObject> grip = engine::GameObject::Create("LeftHandIK");
  grip->transform().SetParent(root.transform(), false);
}

void BuildProjectile(engine::GameObject& root, float speed, float gravity, bool bounces) {
  engine::Ref<PlaceholderProjectile> projectile = root.AddComponent<PlaceholderProjectile>();
  // A reference, so the writes below change the component's own record and not a copy.
  ProjectileSharedSettings& s = projectile->SharedSettings;
  s.Speed(speed);
  s.Gravity = gravity;
  s.UseReflect = bounces;
  // Set for both projectiles, but it goes with UseReflect, which is true for the grenade alone.
  s.ReflectLayers = engine::LayerMask::GetMask("Wall");
}

void SetUpWeapon(WeaponSharedSettings& s, std::string_view projectile, const WeaponTuning& t) {
  s.Range = t.range;
  s.ReloadDelay = t.reloadDelay;
  s.Ammo = t.ammo;
  s.ShootInterval = t.shootInterval;
  s.HighThrowAnimation = t.highThrow;
  // A shot is one step with one projectile per direction. The two index lists run parallel to the
  // directions and must have their length: the shotgun's five directions get five zeros in each,
  // so its pellets share muzzle 0 and the first entry of Projectiles.
  ShootSequenceData step;
  step.shootDirections = t.directions;
  step.muzzleIndices.assign(t.directions.size(), 0);
  step.projectileIndices.assign(t.directions.size(), 0);
  s.ShootSequence = {step};
  s.Projectiles = {engine::Templates::Get<PlaceholderProjectile>(projectile)};
}

// Names tie the three groups together: weapons load settings, and settings fetch a projectile
// template. A name used by one group must be registered in another.
const engine::AutoRegistrar registerItems([](engine::Context&) {
  using namespace ItemTemplates;
  engine::Templates::Register(std::string(BulletProjectile),
                              [](engine::GameObject& root) { BuildProjectile(root, 50.0f, 0.0f, false); });
  engine::Templates::Register(std::string(GrenadeProjectile),
                              [](engine::GameObject& root) { BuildProjectile(root, 15.0f, -30.0f, true); });

  engine::Resources::Register<WeaponSharedSettings>(std::string(AssaultRifleSettings), [](WeaponSharedSettings& s) {
    SetUpWeapon(s, BulletProjectile, {12.0f, 1.5f, 30, 0.12f, {0.0f}, false});
  });
  engine::Resources::Register<WeaponSharedSettings>(std::string(ShotgunSettings), [](WeaponSharedSettings& s) {
    // Five pellets 7.5 apart, evenly spread around 0 from -15 to 15.
    SetUpWeapon(s, BulletProjectile, {7.0f, 2.0f, 6, 0.9f, {-15.0f, -7.5f, 0.0f, 7.5f, 15.0f}, false});
  });
  engine::Resources::Register<WeaponSharedSettings>(std::string(GrenadeSettings), [](WeaponSharedSettings& s) {
    SetUpWeapon(s, GrenadeProjectile, {10.0f, 1.0f, 1, 1.0f, {0.0f}, true});
  });

  engine::Templates::Register(std::string(AssaultRifle), [](engine::GameObject& root) {
    BuildWeapon(root, ItemIds::AssaultRifle, AssaultRifleSettings);
  });
  engine::Templates::Register(std::string(Shotgun), [](engine::GameObject& root) {
    BuildWeapon(root, ItemIds::Shotgun, ShotgunSettings);
  });
  engine::Templates::Register(std::string(Grenade), [](engine::GameObject& root) {
    BuildWeapon(root, ItemIds::Grenade, GrenadeSettings);
  });
  engine::Templates::Register(std::string(SoldierSkin), [](engine::GameObject& root) {
    // A skin is a plain InventoryItem with an id; it has no settings asset and no grip.
    root.AddComponent<InventoryItem>()->ID = InventoryItemID(std::string(ItemIds::SoldierSkin));
  });
});

}  // namespace
