/*
 * Looks up a graphic's rect and canvas anew on each call, so neither result is cached here.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Ref<RectTransform> Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Ref<Canvas> Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(true); }

}  // namespace engine
