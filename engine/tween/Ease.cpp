/*
 * Maps linear progress to eased progress, settling both ends before the switch so that rounding in
 * a curve cannot miss 0 or 1.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {

float EvaluateEase(Ease ease, float t) {
  if (!(t > 0.0f)) return 0.0f;  // NaN too
  if (t >= 1.0f) return 1.0f;
  if (ease == Ease::Unset) ease = kDefaultEase;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return -t * (t - 2.0f);
    case Ease::InOutQuad:
      if (t < 0.5f) return 2.0f * t * t;
      // The halves meet at 0.5: 2 * 0.25 and -1 + 3 * 0.5 both give 0.5.
      return -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::OutSine:
      return std::sin(t * 1.57079637f);
    case Ease::OutCubic: {
      const float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::Unset:
      break;
  }
  return t;
}

}  // namespace engine
