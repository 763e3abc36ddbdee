#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/math/Random.h"

class PlayerController;

// The headless run's stand-in for the thumbs on the screen: it walks the local character toward the nearest
// standing enemy, circles it at range, turns to it, and aims and fires, through the same input operations as the
// on-screen controls. Its choices come from its own seeded generator.
class ScriptedPlayer {
 public:
  explicit ScriptedPlayer(std::uint32_t seed);

  // One frame's input for `character`, given the game time now; nothing while it is down or no enemy stands.
  void Drive(PlayerController& character, float now);

  int ShotsFired() const { return shots_; }

 private:
  float Draw(float min, float max);

  engine::RandomState rng_;
  bool aiming_ = false;
  float releaseAt_ = 0.0f;
  float nextShot_ = 0.0f;
  float nextStrafeFlip_ = 0.0f;
  float strafeSign_ = 1.0f;
  int shots_ = 0;
};
