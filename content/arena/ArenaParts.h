#pragma once

#include <string_view>

#include "engine/core/GameObject.h"

class MatchManager;

namespace content::arena {

// The follow camera's components on the arena camera object.
void AddArenaCamera(engine::GameObject& camera);

// The bare HUD beside the hub object: the gameplay layer without the HUD manager.
void AddArenaHud(engine::GameObject& hub);

// The match HUD with its manager in place of the bare one, for scenes whose mode has a panel: the mode's panel,
// timers and results screen follow the match. Before the hub wakes, so that the mode finds the HUD's controls.
void UseMatchHud(MatchManager& hub);

// The online match's spawn points, spawning strategy and bot handover, as root objects of the scene being built.
void AddOnlineSpawning();

// The match analytics listeners and the match-count notice, as a root object of the gameplay scene.
void AddMatchListeners();

// The result posters and the defeat wear, as a root object: online matches only, whose results are the backend's.
void AddResultPosters();

// The heat map's cells: kHeatMapColumns x kHeatMapColumns triggers over the floor between the walls, ids row by
// row from the south-west, and the grid that lists them.
inline constexpr int kHeatMapColumns = 4;
void AddHeatMapGrid(engine::Transform& parent);

// The layer of that name, set to meet characters only (the two sides' layers): triggers on it that only characters
// report cost flying shots and other triggers nothing.
int CharactersOnlyLayer(std::string_view name);

// Ground attributes of the floor, such as its footstep type.
void AddFloorAttributes(engine::GameObject& floor);

}  // namespace content::arena
