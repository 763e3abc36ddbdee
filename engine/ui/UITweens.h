#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;

// Fades and colour tweens of UI elements. Each tween's target is the component, so CompleteTarget and KillTarget on
// it reach the tween, and it ends silently when the component is destroyed. Throws MissingReferenceException for a
// null or dead component.
class UITweens {
 public:
  UITweens() = delete;

  // The group's alpha.
  static std::shared_ptr<Tweener> Fade(const Ref<CanvasGroup>& group, float endAlpha, float duration);
  // The alpha of a graphic's colour (an Image, a Text); red, green and blue stay.
  static std::shared_ptr<Tweener> Fade(const Ref<Graphic>& graphic, float endAlpha, float duration);
  // The whole colour of a graphic.
  static std::shared_ptr<Tweener> ColorTo(const Ref<Graphic>& graphic, const Color& endColor, float duration);
};

}  // namespace engine
