// The two firearms and the grenade, landmine and turret throwers, with their muzzle, left-hand grip, laser and
// settings.
#include "content/weapons/WeaponTemplates.h"

#include <string>
#include <vector>

#include "app/settings/WeaponSharedSettings.h"
#include "combat/presentation/LaserLineController.h"
#include "combat/presentation/WeaponLaserController.h"
#include "combat/weapons/WeaponController.h"
#include "content/TemplateParts.h"
#include "content/items/ItemIds.h"
#include "content/projectiles/ProjectileTemplates.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace {

using content::Child;

// Fills a sequence of one step in which each direction uses projectile 0 and muzzle 0. The index
// lists must be as long as the directions: the shotgun's five directions give five zeros in each.
// Index 0 fits because Projectiles gets exactly one entry. Earlier contents of both settings lists
// are replaced, not extended.
void SetUpSequence(WeaponSharedSettings& s, std::string_view projectile, const std::vector<float>& directions) {
  ShootSequenceData step;
  step.shootDirections = directions;
  step.projectileIndices.assign(directions.size(), 0);
  step.muzzleIndices.assign(directions.size(), 0);
  s.ShootSequence = {step};
  s.Projectiles = {engine::Templates::Get<IProjectileSettingsHolder>(projectile)};
}

// What the weapon looks like without a model: one box in its colour, from the grip forward.
struct WeaponLook {
  engine::Color color;
  // Width, height and length along x, y and z; it becomes the body's local scale.
  engine::Vector3 size;
};

// The muzzle sits ahead of the grip; the left hand holds the barrel.
void BuildWeapon(engine::GameObject& root, std::string_view id, std::string_view settings, bool laser,
                 const WeaponLook& look) {
  engine::Ref<WeaponController> weapon = root.AddComponent<WeaponController>();
  weapon->ID = InventoryItemID(std::string(id));
  // Settings are found by name, so the string passed in must be one that is registered below for
  // WeaponSharedSettings.
  weapon->SharedSettings = engine::Resources::Load<WeaponSharedSettings>(settings);
  weapon->MeshesRoot = Child(root, "Meshes", engine::Vector3::zero());
  // The centre is moved forward by half the length less 0.05, so a box of any length starts 0.05
  // behind the grip. The rifle's 0.65 gives a centre at 0.275 and a box from -0.05 to 0.6.
  engine::Ref<engine::Transform> body = Child(weapon->MeshesRoot->gameObject(), "Body",
                                              engine::Vector3(0.0f, 0.0f, look.size.z * 0.5f - 0.05f));
  body->SetLocalScale(look.size);
  // The material is created per built weapon, so setting its colour does not tint the others.
  engine::Ref<engine::Material> material = engine::Material::Create(std::string(id) + " body");
  material->SetColor(look.color);
  body->gameObject().AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  // The shoot point and the grip are the same for all weapons and do not follow look.size. For the
  // rifle, 0.6 is also where its box ends.
  weapon->MasterShootPoint = Child(root, "MasterShootPoint", engine::Vector3(0.0f, 0.0f, 0.6f));
  weapon->LeftHandIKPostion = Child(root, "LeftHandIK", engine::Vector3(0.0f, 0.0f, 0.35f));
  // The flag goes with the settings: the two firearms pass true and their settings name a Laser
  // template, while the throwers do neither.
  if (laser) root.AddComponent<WeaponLaserController>();
}

// Names are registered before the entries that refer to them: the laser line first, then the
// settings that fetch it, then the weapons that load those settings. Keep this order when adding a
// weapon.
const engine::AutoRegistrar registerWeapons(engine::RegistrarKind::GameContent, [](engine::Context&) {
  using namespace WeaponTemplates;
  engine::Templates::Register(std::string(Laser), [](engine::GameObject& root) {
    engine::Ref<engine::LineRenderer> line = root.AddComponent<engine::LineRenderer>();
    // Points are read in the object's local space, so the line moves and turns with its object.
    line->SetUseWorldSpace(false);
    line->SetStartWidth(0.04f);
    line->SetEndWidth(0.02f);
    line->SetStartColor(engine::Color(1.0f, 1.0f, 1.0f, 0.6f));
    // Only the alpha differs from the start colour, so the white line fades from 0.6 to nothing
    // along its length while it narrows to half its width.
    line->SetEndColor(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    root.AddComponent<LaserLineController>();
  });

  engine::Resources::Register<WeaponSharedSettings>(std::string(AssaultRifleSettings), [](WeaponSharedSettings& s) {
    s.Range = 12.0f;
    s.Ammo = 12;
    s.ReloadDelay = 1.5f;
    s.ShootInterval = 0.3f;
    // A single direction of 0 means one bullet, straight ahead.
    SetUpSequence(s, ProjectileTemplates::AssaultRifleBullet, {0.0f});
    s.Laser = engine::Templates::Get(Laser);
  });
  engine::Resources::Register<WeaponSharedSettings>(std::string(ShotgunSettings), [](WeaponSharedSettings& s) {
    s.Range = 7.0f;
    s.Ammo = 5;
    s.ReloadDelay = 2.0f;
    s.ShootInterval = 0.9f;
    s.StartAngle = 60.0f;
    s.TargetAngle = 30.0f;
    // Five of the rifle's bullets, 7.5 apart and symmetric about straight ahead. The fan spans 30
    // from edge to edge, the same figure as TargetAngle, so consider both when changing either.
    SetUpSequence(s, ProjectileTemplates::AssaultRifleBullet, {-15.0f, -7.5f, 0.0f, 7.5f, 15.0f});
    s.Laser = engine::Templates::Get(Laser);
  });
  // The three throwers share a pattern: one round, one projectile straight ahead, the same two
  // angles and no laser. They differ in range, reload delay, projectile and throw animation.
  engine::Resources::Register<WeaponSharedSettings>(std::string(GrenadeThrowerSettings), [](WeaponSharedSettings& s) {
    s.Range = 10.0f;
    s.Ammo = 1;
    s.ReloadDelay = 5.0f;
    s.ShootInterval = 1.0f;
    s.StartAngle = 10.0f;
    s.TargetAngle = 2.0f;
    s.HighThrowAnimation = true;
    SetUpSequence(s, ProjectileTemplates::Grenade, {0.0f});
  });
  // The mine is laid a few metres ahead; the turret is thrown like a grenade.
  engine::Resources::Register<WeaponSharedSettings>(std::string(LandmineThrowerSettings), [](WeaponSharedSettings& s) {
    // HighThrowAnimation is not set here, so the mine keeps the default of WeaponSharedSettings,
    // unlike the grenade and the turret.
    s.Range = 4.0f;
    s.Ammo = 1;
    s.ReloadDelay = 5.0f;
    s.ShootInterval = 1.0f;
    s.StartAngle = 10.0f;
    s.TargetAngle = 2.0f;
    SetUpSequence(s, ProjectileTemplates::Landmine, {0.0f});
  });
  engine::Resources::Register<WeaponSharedSettings>(std::string(TurretThrowerSettings), [](WeaponSharedSettings& s) {
    s.Range = 8.0f;
    s.Ammo = 1;
    s.ReloadDelay = 10.0f;
    s.ShootInterval = 1.0f;
    s.StartAngle = 10.0f;
    s.TargetAngle = 2.0f;
    s.HighThrowAnimation = true;
    SetUpSequence(s, ProjectileTemplates::TurretSpawner, {0.0f});
  });

  engine::Templates::Register(std::string(AssaultRifle), [](engine::GameObject& root) {
    BuildWeapon(root, ItemIds::AssaultRifle, AssaultRifleSettings, true,
                {engine::Color(0.22f, 0.23f, 0.26f, 1.0f), engine::Vector3(0.08f, 0.12f, 0.65f)});
  });
  engine::Templates::Register(std::string(Shotgun), [](engine::GameObject& root) {
    BuildWeapon(root, ItemIds::Shotgun, ShotgunSettings, true,
                {engine::Color(0.45f, 0.3f, 0.18f, 1.0f), engine::Vector3(0.1f, 0.12f, 0.55f)});
  });
  // A thrower carries the item ID of what it throws, while its template and settings are named
  // after the thrower.
  engine::Templates::Register(std::string(GrenadeThrower), [](engine::GameObject& root) {
    BuildWeapon(root, ItemIds::Grenade, GrenadeThrowerSettings, false,
                {engine::Color(0.35f, 0.42f, 0.2f, 1.0f), engine::Vector3(0.12f, 0.12f, 0.14f)});
  });
  engine::Templates::Register(std::string(LandmineThrower), [](engine::GameObject& root) {
    BuildWeapon(root, ItemIds::Landmine, LandmineThrowerSettings, false,
                {engine::Color(0.5f, 0.16f, 0.14f, 1.0f), engine::Vector3(0.18f, 0.06f, 0.18f)});
  });
  engine::Templates::Register(std::string(TurretThrower), [](engine::GameObject& root) {
    BuildWeapon(root, ItemIds::Turret, TurretThrowerSettings, false,
                {engine::Color(0.3f, 0.4f, 0.52f, 1.0f), engine::Vector3(0.14f, 0.14f, 0.14f)});
  });
});

}  // namespace
