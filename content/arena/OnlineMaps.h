#pragma once

#include <string_view>

#include "engine/core/Scene.h"

namespace content::arena {

// The arena as the maps a room loads: the bare arena with one online mode added and the hub woken as the scene
// loads, so the match starts once every player has loaded. The bare arena stays in the gameplay list for tools
// and tests that bring their own mode.
inline constexpr std::string_view kArenaOnlineRoundsScene = "Scenes/ArenaOnlineRounds.scene";
inline constexpr std::string_view kArenaOnlineKillsScene = "Scenes/ArenaOnlineKills.scene";

// The maps the map selection offers, in arrow order: the round deathmatch first, the default choice.
inline constexpr std::string_view kArenaRoundsMap = "Maps/Arena";
inline constexpr std::string_view kArenaKillsMap = "Maps/ArenaKills";
inline constexpr std::string_view kArenaRoundsMapId = "arena";
inline constexpr std::string_view kArenaKillsMapId = "arena_kills";

void BuildArenaOnlineRoundsScene(engine::Scene scene);
void BuildArenaOnlineKillsScene(engine::Scene scene);

}  // namespace content::arena
