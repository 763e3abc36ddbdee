/*
 * Adds a sprite, a colour and two flip flags to a renderer; the setters only store their value, so
 * a change has no other effect at the time of the call.
 */
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
  ENGINE_TYPE(SpriteRenderer, "Engine.SpriteRenderer", Renderer)

 public:
  SpriteRenderer() = default;

  Color color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  Ref<Sprite> sprite() const { return sprite_; }
  void SetSprite(Ref<Sprite> sprite) { sprite_ = std::move(sprite); }
  bool flipX() const { return flipX_; }
  void SetFlipX(bool v) { flipX_ = v; }
  bool flipY() const { return flipY_; }
  void SetFlipY(bool v) { flipY_ = v; }

 private:
  Color color_ = Color::white();
  // Null until SetSprite is called, so readers must expect an empty Ref.
  Ref<Sprite> sprite_;
  bool flipX_ = false;
  bool flipY_ = false;
};

}  // namespace engine
