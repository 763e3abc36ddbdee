/*
 * Puts a root canvas on the screen and a full-size gameplay layer under it with the touch controls
 * and widgets, then gives the layer to the match manager as its UI parent.
 */
#include "combat/match/MatchManager.h"
#include "content/arena/ArenaParts.h"
#include "content/hud/HudBuilders.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace content::arena {

// The arena's test modes have no HUD panel, so the arena carries the gameplay layer without the HUD manager.
void AddArenaHud(engine::GameObject& hub) {
  engine::Ref<engine::Canvas> canvas = engine::Canvas::Create("HUD");
  canvas->gameObject().AddComponent<engine::CanvasScaler>();
  canvas->SyncToScreen();
  engine::Ref<engine::GameObject> gameplay = engine::GameObject::Create("GameplayUI");
  // Inactive until both builders have run, so nothing in the layer wakes half built.
  gameplay->SetActive(false);
  gameplay->transform().SetParent(canvas->transform(), false);
  engine::Ref<engine::RectTransform> rect = gameplay->AddComponent<engine::RectTransform>();
  rect->SetAnchorMin({0.0f, 0.0f});
  rect->SetAnchorMax({1.0f, 1.0f});
  rect->SetSizeDelta({0.0f, 0.0f});
  rect->SetAnchoredPosition({0.0f, 0.0f});
  hud::BuildMobileControls(gameplay->transform());
  hud::BuildGameplayWidgets(gameplay->transform());
  gameplay->SetActive(true);
  // The hub must already carry its MatchManager here; without one the layer is built but handed to
  // nobody.
  if (engine::Ref<MatchManager> manager = hub.GetComponent<MatchManager>()) manager->UIBehaviourParent = rect;
}

}  // namespace content::arena
