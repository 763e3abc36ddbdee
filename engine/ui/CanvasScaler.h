#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"

namespace engine {

// Scales the root canvas on its object with the screen: layouts are made for `referenceResolution` and keep their
// proportions on any screen. The factor blends the width and height ratios in log space, so `matchWidthOrHeight`
// 0 follows the width, 1 the height, and 0.5 sits between them on a screen of another shape.
class CanvasScaler : public Behaviour {
  ENGINE_TYPE(CanvasScaler, "Engine.CanvasScaler", Behaviour)

 public:
  CanvasScaler() = default;
  CanvasScaler(const CanvasScaler& other) = default;

  Vector2 referenceResolution{1920.0f, 1080.0f};
  float matchWidthOrHeight = 0.5f;

  // The canvas scale factor for a screen of `screen` pixels; 1 when either size is not positive.
  float ScaleFactorFor(Vector2 screen) const;
};

}  // namespace engine
