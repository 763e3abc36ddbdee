/*
 * Path strings that name the templates, kept as compile-time constants so that the code that
 * registers a template and the code that looks it up can share one spelling. The prefixes differ
 * by use: the turret has separate projectile, item and weapon-settings paths.
 */
#pragma once

#include <string_view>

// Names of the projectile, turret and effect templates.
namespace ProjectileTemplates {

inline constexpr std::string_view AssaultRifleBullet = "Projectiles/AssaultRifleBullet";
inline constexpr std::string_view Grenade = "Projectiles/FragGrenade";
inline constexpr std::string_view Landmine = "Projectiles/Landmine";
inline constexpr std::string_view TurretSpawner = "Projectiles/TurretSpawner";
inline constexpr std::string_view Turret = "Items/Utilities/Turret";
inline constexpr std::string_view TurretSettings = "Weapons/Turret";

inline constexpr std::string_view HitEffect = "Effects/ProjectileHit";
inline constexpr std::string_view DestroyEffect = "Effects/ProjectileDestroy";
inline constexpr std::string_view ConcreteHitEffect = "Effects/ConcreteHit";

}  // namespace ProjectileTemplates
