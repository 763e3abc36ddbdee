#include "content/arena/OnlineMaps.h"

#include "combat/match/MatchManager.h"
#include "content/arena/ArenaOnline.h"
#include "content/arena/ArenaScene.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"

namespace content::arena {

namespace {

void BuildOnlineMapScene(engine::Scene scene, ModesData::ModeType rules) {
  BuildArenaScene(scene);
  AddOnlineMode(rules);
  // The controller waits for the room's match step; waking the hub now makes every player report loaded.
  if (engine::Ref<MatchManager> hub = engine::FindObjectOfType<MatchManager>(true)) hub->gameObject().SetActive(true);
}

}  // namespace

void BuildArenaOnlineRoundsScene(engine::Scene scene) { BuildOnlineMapScene(scene, ModesData::ModeType::Rounds); }

void BuildArenaOnlineKillsScene(engine::Scene scene) { BuildOnlineMapScene(scene, ModesData::ModeType::Kills); }

}  // namespace content::arena
