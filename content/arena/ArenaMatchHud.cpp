// The mode scenes trade the arena's bare HUD for the match HUD, whose manager shows the mode's panel.
#include <string_view>

#include "combat/hud/UIManager.h"
#include "combat/match/MatchManager.h"
#include "content/arena/ArenaParts.h"
#include "content/hud/HudBuilders.h"
#include "engine/core/Destroy.h"
#include "engine/core/FindObjects.h"
#include "engine/ui/Canvas.h"

namespace content::arena {

void UseMatchHud(MatchManager& hub) {
  // The bare HUD's root canvas, as AddArenaHud names it; two sets of controls would both take the touches.
  constexpr std::string_view bareHud = "HUD";
  for (const engine::Ref<engine::Canvas>& canvas : engine::FindObjectsOfType<engine::Canvas>(true)) {
    engine::GameObject& go = canvas->gameObject();
    if (go.name() == bareHud && go.transform().parent().IsNull() &&
        !go.GetComponent<Tarnvale::Gameplay::UIManager>()) {
      engine::DestroyImmediate(&go);
    }
  }
  hud::AddMatchHud(hub);
}

}  // namespace content::arena
