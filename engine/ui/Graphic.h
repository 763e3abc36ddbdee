#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace engine {

class Canvas;
class RectTransform;

// Something drawn on a canvas; only graphics can be hit by the pointer.
class Graphic : public Behaviour {
  ENGINE_TYPE_INFO(Graphic, "Engine.Graphic", Behaviour)

 public:
  Color color = Color::white();
  bool raycastTarget = true;

  Ref<RectTransform> rectTransform() const;
  // The nearest canvas above it (itself included); null outside any canvas.
  Ref<Canvas> canvas() const;

 protected:
  Graphic() = default;
  Graphic(const Graphic& other) = default;
};

}  // namespace engine
