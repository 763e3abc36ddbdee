#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
  ENGINE_TYPE(Image, "Engine.Image", Graphic)

 public:
  Image() = default;
  Image(const Image& other) = default;

  // A sprite asset id; empty for none.
  std::string sprite;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void SetFillAmount(float value);

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine
