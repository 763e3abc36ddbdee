#pragma once

#include <cstdint>
#include <string>

// The match phases. Modes send the value as an integer between clients, so the numbers are fixed.
enum class MatchState : std::int32_t {
  Unknown = 0,
  PreLoad = 1,
  PreMatchStart = 2,
  MatchStarted = 3,
  PreRoundStart = 4,
  RoundStarted = 5,
  RoundRunning = 6,
  RoundDraw = 7,
  RoundPaused = 8,
  RoundEnded = 9,
  MatchEnded = 10,
  MatchTimerUpdated = 11,
  Results = 12,
};

enum class MatchTimerState : std::int32_t { Paused = 0, Running = 1 };

// The position of the controller to activate in the hub's controller list.
struct MatchControllerIndex {
  std::int32_t index = 0;
};

// The member's name ("RoundRunning"); the number in decimal for a value outside the enumeration.
std::string ToString(MatchState state);
