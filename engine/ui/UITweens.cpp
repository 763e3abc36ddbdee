#include "engine/ui/UITweens.h"

#include <vector>

#include "engine/core/PerContext.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

// The alpha a fade drives, by what it fades.
float& FadedAlpha(CanvasGroup& g) { return g.alpha; }
float& FadedAlpha(Graphic& g) { return g.color.a; }

// A fade and the values its callbacks read, made once: HUD fades restart all the time, and a fade that is over and
// that nobody holds is handed out again instead of a new one.
template<class G>
struct PooledFade {
  Ref<G> target;
  float from = 0.0f;
  float end = 0.0f;
  std::shared_ptr<Tweener> tween;
};

struct FadePools {
  std::vector<std::unique_ptr<PooledFade<CanvasGroup>>> groups;
  std::vector<std::unique_ptr<PooledFade<Graphic>>> graphics;
};

PerContext<FadePools> fadePools;

// From the alpha read when the delay is over to `end`, like a value tween on it.
template<class G>
std::shared_ptr<Tweener> PooledFadeTo(std::vector<std::unique_ptr<PooledFade<G>>>& pool, const Ref<G>& ref, G& target,
                                      float endAlpha, float duration) {
  PooledFade<G>* fade = nullptr;
  for (const auto& f : pool) {
    if (!f->tween->IsActive() && f->tween.use_count() == 1) {
      fade = f.get();
      break;
    }
  }
  if (fade == nullptr) {
    auto made = std::make_unique<PooledFade<G>>();
    PooledFade<G>* f = made.get();
    made->tween = std::make_shared<Tweener>(
        duration,
        [f] {
          G* g = f->target.TryGet();
          f->from = g != nullptr ? FadedAlpha(*g) : 0.0f;
        },
        [f](float eased, float) {
          if (G* g = f->target.TryGet()) FadedAlpha(*g) = f->from + (f->end - f->from) * eased;
        });
    pool.push_back(std::move(made));
    fade = f;
  } else {
    fade->tween->Rearm(duration);
  }
  fade->target = ref;
  fade->from = 0.0f;
  fade->end = endAlpha;
  fade->tween->SetTarget(target);
  TweenRunner::Current().Add(fade->tween);
  return fade->tween;
}

}  // namespace

std::shared_ptr<Tweener> UITweens::Fade(const Ref<CanvasGroup>& group, float endAlpha, float duration) {
  CanvasGroup& target = *group;
  return PooledFadeTo(fadePools.Get().groups, group, target, endAlpha, duration);
}

std::shared_ptr<Tweener> UITweens::Fade(const Ref<Graphic>& graphic, float endAlpha, float duration) {
  Graphic& target = *graphic;
  return PooledFadeTo(fadePools.Get().graphics, graphic, target, endAlpha, duration);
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
