/*
 * Builds a sprite from a texture and a pixel rectangle, checking both before anything is
 * allocated, so a failed call leaves nothing behind.
 */
#include "engine/render/Sprite.h"

#include <memory>

#include "engine/core/Context.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace engine {

Ref<Sprite> Sprite::Create(Ref<Texture2D> texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit) {
  const Texture2D* t = texture.TryGet();
  if (t == nullptr) {
    Log::Error("Sprite.Create: no texture");
    return Ref<Sprite>();
  }
  // The far edges are inclusive: on a 64x64 texture, x 32 with width 32 passes. A rect of zero
  // size passes too.
  if (rect.x < 0 || rect.y < 0 || rect.width < 0 || rect.height < 0 || rect.xMax() > static_cast<float>(t->width()) ||
      rect.yMax() > static_cast<float>(t->height())) {
    Log::Error(Format("Sprite.Create: the rect lies outside the {0}x{1} texture '{2}'", t->width(), t->height(),
                      t->name()));
    return Ref<Sprite>();
  }
  auto s = std::make_unique<Sprite>();
  s->SetName(t->name());
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  // Zero, negative and NaN values fail the comparison and become 100.
  s->pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
  return Context::Current().Keep(std::move(s));
}

}  // namespace engine
