#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

// The ground material under a character, read by the footstep sounds.
enum class GroundType : std::int32_t {
  Concrete = 0,
  Marble = 1,
  Wood = 2,
  Slabs = 3,
  Water = 4,
  Stone = 5,
  Sand = 6,
  Metal = 7,
};

// On ground geometry, beside its collider: which footstep clips play on it and how loud.
class FootstepGroundAttribute : public engine::Behaviour {
  ENGINE_TYPE(FootstepGroundAttribute, "Tarnvale.Gameplay.FootstepGroundAttribute", engine::Behaviour)

 public:
  FootstepGroundAttribute() = default;

  // Scales the footstep volume.
  float volume = 1.0f;
  GroundType type = GroundType::Concrete;
};
