// The game client, headless: boots one Context on the boot scene and steps it at a fixed frame time.
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>

#include "apps/game/GameOptions.h"
#include "apps/game/GameRun.h"

int main(int argc, char** argv) {
  GameOptions opts;
  if (const std::optional<int> exitCode = ParseGameOptions(argc, argv, opts, std::cout, std::cerr)) return *exitCode;
  try {
    return RunGame(opts);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "game: %s\n", e.what());
    return 1;
  }
}
