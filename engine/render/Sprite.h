#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A rectangle of a texture with a pivot, for sprite renderers and images.
class Sprite : public Asset {
  ENGINE_TYPE(Sprite, "Engine.Sprite", Asset)

 public:
  Sprite() = default;

  // rect in texture pixels; pivot relative to the rect (0..1 each way, (0.5, 0.5) the centre). Owned by the
  // current Context. A null texture or a rect outside it is an error log and gives null.
  static Ref<Sprite> Create(Ref<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                            float pixelsPerUnit = 100.0f);

  Ref<Texture2D> texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  // In pixels from the rect's bottom left corner.
  Vector2 pivot() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
  Vector2 normalizedPivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }

 private:
  Ref<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.0f;
};

}  // namespace engine
