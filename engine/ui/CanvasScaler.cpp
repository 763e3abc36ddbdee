/*
 * Derives a canvas scale factor from the screen and reference sizes.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ScaleFactorFor(Vector2 screen) const {
  if (!(screen.x > 0.0f && screen.y > 0.0f && referenceResolution.x > 0.0f && referenceResolution.y > 0.0f)) {
    return 1.0f;
  }
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float byWidth = std::log2(screen.x / referenceResolution.x);
  const float byHeight = std::log2(screen.y / referenceResolution.y);
  // For 3840x1080 against 1920x1080 at match 0.5 the logs are 1 and 0, giving 2^0.5, about 1.41.
  return std::exp2(byWidth + (byHeight - byWidth) * match);
}

}  // namespace engine
