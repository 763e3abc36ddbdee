// The game client: boots one Context on the boot scene and steps it, in a window where a display is, else headless
// at a fixed frame time.
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>

#include "apps/game/GameOptions.h"
#include "apps/game/GameRun.h"
#include "content/backend/EmbeddedBackend.h"

int main(int argc, char** argv) {
  GameOptions opts;
  if (const std::optional<int> exitCode = ParseGameOptions(argc, argv, opts, std::cout, std::cerr)) return *exitCode;
  try {
    // The backend in process, its file in the data folder; the network monitor asks it instead of the internet.
    return RunGame(opts, [](const std::filesystem::path& dataDir) {
      return std::make_shared<content::backend::EmbeddedBackend>(dataDir);
    });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "game: %s\n", e.what());
    return 1;
  }
}
