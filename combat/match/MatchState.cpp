/*
 * Turns a match phase into its name by using the value as an index into a table that follows the
 * order of the enumeration.
 */
#include "combat/match/MatchState.h"

#include <array>
#include <cstddef>
#include <string_view>

std::string ToString(MatchState state) {
  static constexpr std::array<std::string_view, 13> names = {
      "Unknown",   "PreLoad",     "PreMatchStart", "MatchStarted", "PreRoundStart",     "RoundStarted", "RoundRunning",
      "RoundDraw", "RoundPaused", "RoundEnded",    "MatchEnded",   "MatchTimerUpdated", "Results"};
  const auto value = static_cast<std::int32_t>(state);
  // Both bounds are needed: 6 gives "RoundRunning", while 13 and -1 fall through to the texts "13"
  // and "-1".
  if (value >= 0 && value < static_cast<std::int32_t>(names.size())) {
    return std::string(names[static_cast<std::size_t>(value)]);
  }
  // An integer received from another client.
  return std::to_string(value);
}
