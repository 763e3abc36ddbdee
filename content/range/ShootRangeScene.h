#pragma once

#include <string_view>

#include "engine/core/Scene.h"

namespace content::range {

inline constexpr std::string_view kShootRangeScene = "Scenes/ShootRange.scene";
// The target: a standing capsule on "Enemy", where the player's shots land, with one point of health.
inline constexpr std::string_view kDummyTemplate = "Range/Dummy";

// Object names in the range.
inline constexpr std::string_view kPlayerStart = "PlayerStart";
inline constexpr std::string_view kDummySpawnPoints = "DummySpawnPoints";
inline constexpr std::string_view kDummiesContainer = "Dummies";

// Half the floor's edge; the walls stand just inside it.
inline constexpr float kRangeHalfSize = 10.0f;
// The player starts in the south facing north; the dummies stand in a row this far north of the centre.
inline constexpr float kPlayerStartZ = -6.0f;
inline constexpr float kDummyRowZ = 5.0f;
inline constexpr int kDummySpawnPointCount = 6;

// The shooting range: a walled floor, the player's start, a row of dummy points with the spawner and its dummy
// template, the match HUD, and the hub woken with the range's controller, so the range starts as the scene loads.
void BuildShootRangeScene(engine::Scene scene);

}  // namespace content::range
