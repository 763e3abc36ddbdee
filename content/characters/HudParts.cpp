/*
 * Builds the name badge and reload indicator as children of the character's root, so both move
 * with it, and gives each its graphic before the controller component.
 */
#include "combat/hud/UI_FloatingPlayerNameBadge.h"
#include "combat/hud/UI_ReloadIndicator.h"
#include "content/characters/CharacterParts.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// Both float over the character's head.
void AddHudParts(CharacterParts& parts) {
  engine::Ref<engine::GameObject> badge = engine::GameObject::Create("NameBadge");
  badge->transform().SetParent(parts.root->transform(), false);
  // The capsule spans 0 to 2 metres above the root, so the badge sits 0.4 above its top and the
  // reload indicator 0.1.
  badge->transform().SetLocalPosition(engine::Vector3(0.0f, 2.4f, 0.0f));
  engine::Ref<engine::Text> name = badge->AddComponent<engine::Text>();
  name->fontSize = 18.0f;
  name->alignment = engine::TextAlignment::MiddleCenter;
  // Markup in the shown text stays literal.
  name->richText = false;
  name->raycastTarget = false;
  badge->AddComponent<UI_FloatingPlayerNameBadge>();

  engine::Ref<engine::GameObject> reload = engine::GameObject::Create("ReloadIndicator");
  reload->transform().SetParent(parts.root->transform(), false);
  reload->transform().SetLocalPosition(engine::Vector3(0.0f, 2.1f, 0.0f));
  engine::Ref<engine::Image> fill = reload->AddComponent<engine::Image>();
  // Alpha 0 keeps the indicator invisible until its colour is changed.
  fill->color = engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
  fill->raycastTarget = false;
  reload->AddComponent<UI_ReloadIndicator>();
}
