#pragma once

#include <string_view>

// Names of the built-in item and projectile templates and of the weapons' settings assets.
namespace ItemTemplates {

inline constexpr std::string_view AssaultRifle = "Items/Weapons/AssaultRifle";
inline constexpr std::string_view Shotgun = "Items/Weapons/Shotgun";
inline constexpr std::string_view Grenade = "Items/Utilities/Grenade";
inline constexpr std::string_view SoldierSkin = "Items/Skins/Soldier";

inline constexpr std::string_view BulletProjectile = "Projectiles/Bullet";
inline constexpr std::string_view GrenadeProjectile = "Projectiles/Grenade";

inline constexpr std::string_view AssaultRifleSettings = "Weapons/AssaultRifle";
inline constexpr std::string_view ShotgunSettings = "Weapons/Shotgun";
inline constexpr std::string_view GrenadeSettings = "Weapons/Grenade";

}  // namespace ItemTemplates
