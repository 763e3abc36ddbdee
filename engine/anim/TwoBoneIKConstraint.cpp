/*
 * Guards the constraint's weight: NaN would pass through std::clamp, so it returns first.
 */
#include "engine/anim/TwoBoneIKConstraint.h"

#include <algorithm>
#include <cmath>

namespace engine {

void TwoBoneIKConstraint::SetWeight(float weight) {
  if (std::isnan(weight)) return;
  weight_ = std::clamp(weight, 0.0f, 1.0f);
}

}  // namespace engine
