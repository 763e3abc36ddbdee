#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace content::arena {

inline constexpr std::string_view kArenaScene = "Scenes/Arena.scene";

// Half the floor's edge; the walls stand just inside it.
inline constexpr float kHalfSize = 15.0f;
inline constexpr float kWallHeight = 3.0f;
inline constexpr float kWallThickness = 1.0f;
// The inner wall runs north-south through (kInnerWallX, 0), kInnerWallLength long.
inline constexpr float kInnerWallX = 11.0f;
inline constexpr float kInnerWallLength = 6.0f;
// The floor between the walls is cut into kAreaColumns x kAreaColumns gameplay areas, row by row from the south-west.
inline constexpr int kAreaColumns = 3;

// A walled square fight floor: the floor on "Ground", four walls and a short inner one on "Wall", the navigation
// mesh built from them when the scene loads, its gameplay areas (triggers on "Trigger"), two spawn poses per side
// under "SpawnPoints", the online spawning under "PhotonInstantiateManager" (eight points, four per side, with the
// bots' strategy), a follow camera, and the hub object "MatchManager", built inactive: the mode (or a test) adds its
// controller to the hub's list and activates it.
void BuildArenaScene(engine::Scene scene);

// The spawn poses of side 1 or 2 in the loaded arena, in order; empty for another side or without an arena.
std::vector<engine::Ref<engine::Transform>> SpawnPoints(int team);

}  // namespace content::arena
