#pragma once

#include <string_view>

// Catalog ids of the built-in item templates; each holds the tag of its record type.
namespace ItemIds {

inline constexpr std::string_view AssaultRifle = "tarnvale.weapon.assault_rifle";
inline constexpr std::string_view Shotgun = "tarnvale.weapon.shotgun";
inline constexpr std::string_view Grenade = "tarnvale.utility.grenade";
inline constexpr std::string_view Landmine = "tarnvale.utility.landmine";
inline constexpr std::string_view Turret = "tarnvale.utility.turret";
inline constexpr std::string_view SoldierSkin = "tarnvale.character.soldier";

}  // namespace ItemIds
