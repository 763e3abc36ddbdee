#pragma once

#include <cstdint>

// A gameplay scene, by its position in the scene table's gameplay list (the level number the scene loader takes).
struct GameScene {
  std::int32_t index = 0;

  friend bool operator==(const GameScene&, const GameScene&) = default;
};
