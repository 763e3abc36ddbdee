#pragma once

#include <string_view>

#include "engine/core/Scene.h"

namespace content::arena {

// The arena as the offline two-team maps: five spawn points a side, the player's follow camera from its template,
// the match HUD with the mode's panel, and the hub woken with the mode's controller (as master where the mode has
// one), so the match starts as the scene loads. Not in the scene table: a test or a menu adds them to the build
// when it wants them.
inline constexpr std::string_view kArenaRoundsScene = "Scenes/ArenaRounds.scene";
inline constexpr std::string_view kArenaKillsScene = "Scenes/ArenaKills.scene";
inline constexpr std::string_view kArenaSingleplayerScene = "Scenes/ArenaSingleplayer.scene";
// The local player's follow camera.
inline constexpr std::string_view kPlayerCameraTemplate = "Cameras/PlayerCamera";

// Object names in the offline maps.
inline constexpr std::string_view kTeam1SpawnPoints = "Team1SpawnPoints";
inline constexpr std::string_view kTeam2SpawnPoints = "Team2SpawnPoints";
inline constexpr std::string_view kPlayersContainer = "Players";

// The round deathmatch.
void BuildArenaRoundsScene(engine::Scene scene);
// The team deathmatch.
void BuildArenaKillsScene(engine::Scene scene);
// The single-player rounds: the same sides, every step at once, no simulated transport.
void BuildArenaSingleplayerScene(engine::Scene scene);

}  // namespace content::arena
