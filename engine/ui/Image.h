#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
  ENGINE_TYPE(Image, "Engine.Image", Graphic)

 public:
  Image() = default;
  Image(const Image& other) = default;

  // How a fill amount below 1 shows: cropped from the left, or as a wedge turning about the centre from the edge
  // `fillOrigin` names.
  enum class FillMethod { Horizontal, Radial360 };
  enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

  // A sprite asset id; empty for none.
  std::string sprite;
  FillMethod fillMethod = FillMethod::Horizontal;
  Origin360 fillOrigin = Origin360::Bottom;
  bool fillClockwise = true;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void SetFillAmount(float value);

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine
