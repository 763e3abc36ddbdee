/*
 * Gives a game state's name as text, or "Unknown" for a value outside the enumeration.
 */
#include "app/boot/GameState.h"

std::string_view GameStateName(GameState state) {
  switch (state) {
    case GameState::Loading:
      return "Loading";
    case GameState::MainMenu:
      return "MainMenu";
    case GameState::GamePlay:
      return "GamePlay";
  }
  return "Unknown";
}
