#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>

#include "apps/game/GameOptions.h"

// The outside services of a run, made for the Context once it is set up and before it boots (given the data folder),
// and ended before the Context goes.
using GameServices = std::function<std::shared_ptr<void>(const std::filesystem::path& dataDir)>;

// In a window: boots one Context on the boot scene and steps it in real time until the window closes (or the
// frames given ran). Headless with a frame count: the same at the fixed frame time. Headless without one: plays
// the headless match (apps/game/MatchJob.h), its lines on `out`, its own backend and realtime service in place of
// `services`. Returns 0, or 1 when the prefs (the save record among them) did not reach the data folder or the
// match did not finish.
int RunGame(const GameOptions& options, const GameServices& services = {});
int RunGame(const GameOptions& options, const GameServices& services, std::ostream& out, std::ostream& err);
