/*
 * Holds the string keys that tie weapon registration to lookup. Registering and fetching through
 * the same constant keeps the two sides from drifting apart. The views point at string literals,
 * so they stay valid for the whole run.
 */
#pragma once

#include <string_view>

// Names of the weapon and utility templates, the laser line template and the weapons' settings assets.
namespace WeaponTemplates {

inline constexpr std::string_view AssaultRifle = "Weapons/AssaultRifle";
inline constexpr std::string_view Shotgun = "Weapons/Shotgun";
inline constexpr std::string_view GrenadeThrower = "Weapons/GrenadeThrower";
inline constexpr std::string_view LandmineThrower = "Weapons/LandmineThrower";
inline constexpr std::string_view TurretThrower = "Weapons/TurretThrower";
inline constexpr std::string_view Laser = "Weapons/LaserLine";

// These name settings resources, not templates; BuildWeapon receives one beside the item ID and
// loads it.
inline constexpr std::string_view AssaultRifleSettings = "WeaponSharedSettings/AssaultRifle";
inline constexpr std::string_view ShotgunSettings = "WeaponSharedSettings/Shotgun";
inline constexpr std::string_view GrenadeThrowerSettings = "WeaponSharedSettings/GrenadeThrower";
inline constexpr std::string_view LandmineThrowerSettings = "WeaponSharedSettings/LandmineThrower";
inline constexpr std::string_view TurretThrowerSettings = "WeaponSharedSettings/TurretThrower";

}  // namespace WeaponTemplates
