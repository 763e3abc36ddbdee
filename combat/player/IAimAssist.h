#pragma once

#include "engine/math/Vector3.h"

// Bends a fed look vector toward targets; the character's aim-assist component implements it. May throw: the
// controller then keeps the raw vector.
class IAimAssist {
 public:
  virtual ~IAimAssist() = default;

  virtual engine::Vector3 GetAimAssistInput(const engine::Vector3& input) = 0;
};
