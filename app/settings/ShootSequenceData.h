#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"

// One step of a shot: after `delay`, one projectile per entry of the three lists.
class ShootSequenceData {
 public:
  engine::Ref<engine::AudioClip> shootSound;
  float delay = 0.0f;                            // seconds before this step
  std::vector<std::int32_t> muzzleIndices;      // the muzzle effect of each projectile
  std::vector<std::int32_t> projectileIndices;  // the projectile template of each projectile
  std::vector<float> shootDirections;           // the direction of each projectile, degrees
};
