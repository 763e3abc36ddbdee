#pragma once

#include <string>
#include <vector>

#include "app/settings/ItemDataBase.h"

// A weapon's catalog tuning, read from its custom data; the weapon settings take their numbers from it.
class WeaponDataObject : public LevelItemDataBase {
 public:
  float private_aim_lock_speed = 0.0f;
  float private_ammo_count = 0.0f;
  float private_bullet_reflect_count = 0.0f;
  float private_bullet_speed = 0.0f;
  float private_burst_count = 0.0f;
  float private_delay_between_bursts = 0.0f;
  float private_gravity = 0.0f;
  float private_reload_delay = 0.0f;
  float private_shoot_interval = 0.0f;
  float private_start_angle = 0.0f;
  float private_target_angle = 0.0f;
  float private_use_reflect = 0.0f;  // 1 turns bouncing on
  float public_accuracy = 0.0f;
  float public_burst = 0.0f;  // not read
  float public_firerate = 0.0f;
  float public_range = 0.0f;
  float public_reload_speed = 0.0f;
  float public_spread = 0.0f;  // not read
  // The yaw angles of one step's bullets, such as "(-15, 0, 15)".
  std::string private_bullet_direction;
  std::string private_bullet_color;  // not read
  std::string private_bullet_size;   // not read
  std::string private_bullet_trail;  // not read
  std::string private_bullet_type;   // not read
  bool combinable = false;           // not read

  // The number of comma-separated parts of private_bullet_direction (an empty text is one part).
  int BulletsPerShotSpread() const;
  // A new list with one angle per part, in degrees; a part that is not a finite number gives 0.
  std::vector<float> BulletDirections() const;

 protected:
  void WriteFields(nlohmann::ordered_json& j) const override;
  void ReadFields(const nlohmann::ordered_json& j) override;
};
