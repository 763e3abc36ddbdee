/*
 * Small builders shared by the menu screens made in code: a text is made from a child rect, and a
 * child rect is parented before its size and position are set.
 */
#include "content/menus/MenuWidgets.h"

#include "engine/core/Transform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace content::menus {

engine::Ref<engine::Canvas> ScaledCanvas(const std::string& name) {
  engine::Ref<engine::Canvas> canvas = engine::Canvas::Create(name);
  canvas->gameObject().AddComponent<engine::CanvasScaler>();
  // The scaler is already attached when the canvas is matched to the screen.
  canvas->SyncToScreen();
  return canvas;
}

engine::Ref<engine::GameObject> UiChild(engine::Transform& parent, const std::string& name, engine::Vector2 size,
                                        engine::Vector2 position) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
  // False keeps the local values rather than the world placement; size and position are then set
  // relative to the parent, with the anchors left at their defaults.
  go->transform().SetParent(parent, false);
  engine::Ref<engine::RectTransform> rt = go->AddComponent<engine::RectTransform>();
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return go;
}

engine::Ref<engine::Text> UiText(engine::Transform& parent, const std::string& name, engine::Vector2 size,
                                 engine::Vector2 position, float fontSize) {
  engine::Ref<engine::Text> text = UiChild(parent, name, size, position)->AddComponent<engine::Text>();
  text->fontSize = fontSize;
  text->alignment = engine::TextAlignment::MiddleCenter;
  text->raycastTarget = false;
  return text;
}

}  // namespace content::menus
