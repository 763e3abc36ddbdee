#pragma once

#include <iosfwd>

#include "apps/game/GameOptions.h"

// The headless run's match: every human player a Context of its own in this process, each booted, signed in as
// its device's player and sent through the menu's start button; the room fills with bots, the match is played
// under scripted players, each client goes home from the results and reads back its rank and experience. Steps
// game time as fast as it can, or in real time against a room server in another process. Writes a short line per
// round, the result and the rank and experience to `out`; returns 0 when every player got home from a finished
// match, 1 otherwise (said on `err`).
int RunMatchJob(const GameOptions& options, std::ostream& out, std::ostream& err);
