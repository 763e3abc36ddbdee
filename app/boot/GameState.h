#pragma once

#include <cstdint>
#include <string_view>

// The global game state.
enum class GameState : std::int32_t { Loading = 0, MainMenu = 1, GamePlay = 2 };

std::string_view GameStateName(GameState state);
