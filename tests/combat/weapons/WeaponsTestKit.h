/*
 * Builds the small world the weapon tests run in: a bullet, two weapons, a thrower and a skin as
 * templates, their settings, the item container and a saved loadout. The WeaponsFixture
 * constructor registers these by name, and the builders look each other up by the same names when
 * they run, so a name must match wherever it is used. Tests then take a lone weapon from
 * MakeWeapon or a full character from MakeCharacter, and can watch state changes through
 * StateJournal.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/save/SaveDataManager.h"
#include "app/settings/InventoryItemsContainer.h"
#include "app/settings/PlayerSharedSettings.h"
#include "app/settings/WeaponSharedSettings.h"
#include "combat/match/MatchManager.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerStatesFactory.h"
#include "combat/presentation/PlayerSkinAttributes.h"
#include "combat/presentation/PlayerSkinController.h"
#include "combat/projectiles/ProjectileMotorController.h"
#include "combat/projectiles/Projectile_BulletFramework.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/WeaponController.h"
#include "combat/weapons/WeaponStatesFactory.h"
#include "engine/core/GameObject.h"
#include "engine/core/Destroy.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/combat/CharacterRig.h"

namespace weapons_test {

// Layer number, not a mask. The bullet's hit masks are built from it as 1 << 6, which is 64, and a
// test wall must be put on this layer to be hit.
inline constexpr int kWallLayer = 6;
// The path-like names are template keys, while the names ending in Id are item ids, which the save
// data and the container's items share.
inline constexpr const char* kBullet = "Tests/Weapons/Bullet";
inline constexpr const char* kRifle = "Tests/Weapons/Rifle";
inline constexpr const char* kPistol = "Tests/Weapons/Pistol";
inline constexpr const char* kThrower = "Tests/Weapons/Thrower";
inline constexpr const char* kSkin = "Tests/Weapons/Skin";
inline constexpr const char* kRifleId = "test.weapon.rifle";
inline constexpr const char* kPistolId = "test.weapon.pistol";
inline constexpr const char* kThrowerId = "test.utility.thrower";
inline constexpr const char* kSkinId = "test.character.skin";

using combat_test::Character;

// A context with a hub in round play, a bullet template with a motor, weapon, utility and skin templates in the
// item container, and characters ordered as the character template lists them. Frames of one physics step each.
class WeaponsFixture : public combat_test::CharacterFixture {
 protected:
  // Game time covered by one step, used to turn step counts into seconds.
  static constexpr float kStep = test_support::kFixedStep;

  // GoogleTest builds a new fixture for each test, so the registrations and the saved loadout are
  // written afresh and a test may change them. The bullet has to be registered before
  // MakeSettings, which loads the settings at once and fetches the bullet template while filling
  // them.
  WeaponsFixture() : CharacterFixture(MatchState::RoundRunning) {
    engine::Templates::Register(kBullet, [](engine::GameObject& root) {
      // The bullet's own layer, 2, is not in its hit masks, so bullets do not count as targets for
      // each other.
      root.SetLayer(2);
      root.AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
      engine::Ref<engine::Rigidbody> body = root.AddComponent<engine::Rigidbody>();
      // Kinematic and without gravity, so the physics engine applies no forces to the bullet.
      body->SetIsKinematic(true);
      body->SetUseGravity(false);
      engine::Ref<ProjectileMotorController> motor = root.AddComponent<ProjectileMotorController>();
      motor->projectileHitLayers = 1 << kWallLayer;
      motor->projectileEnemyHitLayers = 1 << kWallLayer;
      engine::Ref<Projectile_AssaultRifleBullet> bullet = root.AddComponent<Projectile_AssaultRifleBullet>();
      bullet->_motor = motor;
      // Without drag and gravity a bullet flies straight at constant speed, which lets tests
      // compute distance as speed times time.
      bullet->SharedSettings.Drag = 0.0f;
      bullet->SharedSettings.Gravity = 0.0f;
    });
    weaponSettings = MakeSettings("Tests/WeaponSettings/Rifle", {0.0f});
    utilitySettings = MakeSettings("Tests/WeaponSettings/Thrower", {0.0f});
    // Set on the loaded settings object, which the thrower template loads again by name, so a
    // spawned thrower starts with one unit and its first shot empties it.
    utilitySettings->Ammo = 1;
    RegisterWeaponTemplate(kRifle, kRifleId, "Tests/WeaponSettings/Rifle");
    // The pistol uses the rifle's settings on purpose of identity alone: the two weapons differ in
    // template key and item id, not in how they fire.
    RegisterWeaponTemplate(kPistol, kPistolId, "Tests/WeaponSettings/Rifle");
    RegisterWeaponTemplate(kThrower, kThrowerId, "Tests/WeaponSettings/Thrower");
    engine::Templates::Register(kSkin, [](engine::GameObject& root) {
      engine::Ref<PlayerSkinAttributes> skin = root.AddComponent<PlayerSkinAttributes>();
      skin->ID = InventoryItemID(kSkinId);
      // The sockets must exist as children before the Find calls below, which look them up by
      // these exact names.
      for (const char* name : {"item1Parent", "item2Parent", "utilityParent", "LeftHandTarget"}) {
        engine::Ref<engine::GameObject> socket = engine::GameObject::Create(name);
        socket->transform().SetParent(root.transform(), false);
      }
      skin->item1Parent = root.transform().Find("item1Parent");
      skin->item2Parent = root.transform().Find("item2Parent");
      skin->utilityParent = root.transform().Find("utilityParent");
      skin->LeftHandTarget = root.transform().Find("LeftHandTarget");
      skin->LeftHandIK = root.AddComponent<engine::TwoBoneIKConstraint>();
    });
    // List order matters here, since the spawner's external calls pick items by position: weapon 0
    // is the rifle, weapon 1 the pistol, utility 0 the thrower.
    engine::Resources::Register<InventoryItemsContainer>(std::string(InventoryItemsContainer::FILE_NAME),
                                                        [](InventoryItemsContainer& c) {
                                                          c.weapons = {Item(kRifle), Item(kPistol)};
                                                          c.utilities = {Item(kThrower)};
                                                          c.skins = {Item(kSkin)};
                                                        });
    // The loadout a new character spawns with. A test that wants another one changes it after this
    // constructor and before MakeCharacter.
    SaveData& save = SaveDataManager::SaveData();
    save.SetSkinID(InventoryItemID(kSkinId));
    save.SetItem1ID(InventoryItemID(kRifleId));
    save.SetItem2ID(InventoryItemID(kPistolId));
    save.SetUtilityID(InventoryItemID(kThrowerId));
  }

  // Gives the item component of the registered template itself, not a spawned copy.
  static engine::Ref<InventoryItem> Item(const char* name) { return engine::Templates::Get<InventoryItem>(name); }

  engine::Ref<WeaponSharedSettings> MakeSettings(const std::string& name, std::vector<float> directions) {
    // The list is captured by value because the initializer is stored and may run after this
    // call's arguments are gone.
    engine::Resources::Register<WeaponSharedSettings>(name, [directions](WeaponSharedSettings& s) {
      ShootSequenceData step;
      step.shootDirections = directions;
      // One entry per direction, each pointing at projectile 0 and muzzle 0: directions {-10, 10}
      // give {0, 0} in both lists. Projectile 0 is the bullet, the one entry of Projectiles.
      step.projectileIndices.assign(directions.size(), 0);
      step.muzzleIndices.assign(directions.size(), 0);
      s.ShootSequence = {step};
      s.Projectiles = {engine::Templates::Get<IProjectileSettingsHolder>(kBullet)};
    });
    return engine::Resources::Load<WeaponSharedSettings>(name);
  }

  static void RegisterWeaponTemplate(const char* name, const char* id, std::string settings) {
    // The builder keeps id as a bare pointer, so callers must pass a string that outlives the
    // template, such as the constants above. The settings name is a string copied into the
    // builder.
    engine::Templates::Register(name, [id, settings](engine::GameObject& root) {
      engine::Ref<WeaponController> weapon = root.AddComponent<WeaponController>();
      weapon->ID = InventoryItemID(id);
      weapon->SharedSettings = engine::Resources::Load<WeaponSharedSettings>(settings);
      engine::Ref<engine::GameObject> muzzle = engine::GameObject::Create("MasterShootPoint");
      muzzle->transform().SetParent(root.transform(), false);
      // One unit up and half a unit ahead of the weapon. The wall test places its box around this
      // point.
      muzzle->transform().SetLocalPosition(engine::Vector3(0.0f, 1.0f, 0.5f));
      weapon->MasterShootPoint = muzzle->transform();
    });
  }

  // A live weapon outside any character.
  engine::Ref<WeaponController> MakeWeapon(const engine::Ref<WeaponSharedSettings>& settings) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Weapon");
    // Kept inactive while the settings and the muzzle are assigned, so the weapon does not come
    // alive half built. SetActive(true) has to stay last.
    go->SetActive(false);
    engine::Ref<WeaponController> weapon = go->AddComponent<WeaponController>();
    weapon->SharedSettings = settings;
    engine::Ref<engine::GameObject> muzzle = engine::GameObject::Create("MasterShootPoint");
    muzzle->transform().SetParent(go->transform(), false);
    muzzle->transform().SetLocalPosition(engine::Vector3(0.0f, 1.0f, 0.5f));
    weapon->MasterShootPoint = muzzle->transform();
    go->SetActive(true);
    return weapon;
  }

  // The character's ordered list: every listener of the skin and equip notices before the skin controller, which
  // loads the saved skin when the character is created.
  Character MakeCharacter(const std::string& name = "Player", bool loadSkin = true) {
    // With loadSkin false the character has an inventory but neither skin nor items, until the
    // test loads a skin or sets the items itself.
    return combat_test::MakeCharacter(name, {.meshRoot = true, .inventory = true, .loadSkin = loadSkin,
                                             .aimingCone = true, .settings = playerSettings});
  }

  // Weapons hold a reference to these objects, so tests adjust Ammo, CanReload or ShootSequence
  // here before making the weapon.
  engine::Ref<WeaponSharedSettings> weaponSettings;
  engine::Ref<WeaponSharedSettings> utilitySettings;
};

// The states a weapon entered, by kind.
struct StateJournal {
  // Records changes from this point on; states entered earlier are missing. The handler captures
  // this and the weapon is held by reference, so the journal must not move and the weapon must
  // outlive its use.
  explicit StateJournal(WeaponController& weapon) : weapon(weapon) {
    weapon.OnWeaponStateChanged.Subscribe([this](WeaponStatePtr, WeaponStatePtr to) { entered.push_back(Name(to)); });
  }
  std::string Name(const WeaponStatePtr& s) const {
    // Compares pointers, which works because the factory returns the same state object on each
    // call. A state made outside the factory, such as LoopingState, comes out as "Other".
    WeaponStatesFactory& f = weapon.States();
    if (s == f.InActive()) return "InActive";
    if (s == f.Switching()) return "Switching";
    if (s == f.Idle()) return "Idle";
    if (s == f.Reloading()) return "Reloading";
    if (s == f.Aiming()) return "Aiming";
    if (s == f.QueuedShot()) return "QueuedShot";
    if (s == f.Shooting()) return "Shooting";
    return "Other";
  }
  WeaponController& weapon;
  std::vector<std::string> entered;
};

}  // namespace weapons_test
