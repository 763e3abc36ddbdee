#pragma once

class WeaponSharedSettings;

// What aim assist needs of the character's weapon-event relay: the tuning of the weapon it holds as the active one.
// The relay implements it.
class IPlayerWeaponRelay {
 public:
  virtual ~IPlayerWeaponRelay() = default;

  // Null without an active weapon; throws when that weapon has no tuning. Not to be kept past the call.
  virtual WeaponSharedSettings* ActiveWeaponSettings() = 0;
};
