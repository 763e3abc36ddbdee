#include "engine/ui/UITweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

std::shared_ptr<Tweener> UITweens::Fade(const Ref<CanvasGroup>& group, float endAlpha, float duration) {
  CanvasGroup& target = *group;
  auto tween = Tween::To(
      [group] {
        const CanvasGroup* g = group.TryGet();
        return g != nullptr ? g->alpha : 0.0f;
      },
      [group](float alpha) {
        if (CanvasGroup* g = group.TryGet()) g->alpha = alpha;
      },
      endAlpha, duration);
  tween->SetTarget(target);
  return tween;
}

std::shared_ptr<Tweener> UITweens::Fade(const Ref<Graphic>& graphic, float endAlpha, float duration) {
  Graphic& target = *graphic;
  auto tween = Tween::To(
      [graphic] {
        const Graphic* g = graphic.TryGet();
        return g != nullptr ? g->color.a : 0.0f;
      },
      [graphic](float alpha) {
        if (Graphic* g = graphic.TryGet()) g->color.a = alpha;
      },
      endAlpha, duration);
  tween->SetTarget(target);
  return tween;
}

std::shared_ptr<Tweener> UITweens::ColorTo(const Ref<Graphic>& graphic, const Color& endColor, float duration) {
  Graphic& target = *graphic;
  auto tween = Tween::To(
      [graphic] {
        const Graphic* g = graphic.TryGet();
        return g != nullptr ? g->color : Color();
      },
      [graphic](const Color& color) {
        if (Graphic* g = graphic.TryGet()) g->color = color;
      },
      endColor, duration);
  tween->SetTarget(target);
  return tween;
}

}  // namespace engine
