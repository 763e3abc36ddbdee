#pragma once

#include <cstdint>

// The experience a match gives, from title data: a win or a loss, plus this much per kill.
struct MatchExpFormulaData {
  std::int32_t MatchWinExp = 0;
  std::int32_t MatchLoseExp = 0;
  std::int32_t KillsExp = 0;

  friend bool operator==(const MatchExpFormulaData&, const MatchExpFormulaData&) = default;
};
