#pragma once

#include "apps/game/GameOptions.h"

// Boots one Context on the boot scene, steps it at the fixed frame time and quits. Returns 0, or 1 when the prefs
// (the save record among them) did not reach the data folder.
int RunGame(const GameOptions& options);
