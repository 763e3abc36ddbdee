#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "apps/game/GameOptions.h"

// The outside services of a run, made for the Context once it is set up and before it boots (given the data folder),
// and ended before the Context goes.
using GameServices = std::function<std::shared_ptr<void>(const std::filesystem::path& dataDir)>;

// Boots one Context on the boot scene, steps it at the fixed frame time and quits. Returns 0, or 1 when the prefs
// (the save record among them) did not reach the data folder.
int RunGame(const GameOptions& options, const GameServices& services = {});
