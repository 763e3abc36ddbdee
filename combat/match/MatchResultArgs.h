#pragma once

#include <cstdint>

// The outcome a two-team mode publishes, always from the local client's side. Declared here, below the modes,
// because the result posters and listeners of the backend read it too.
struct MatchResultArgs {
  enum class MatchResults : std::int32_t { MyTeam = 0, EnemyTeam = 1, Draw = 2 };

  // The match so far.
  MatchResults Result = MatchResults::MyTeam;
  // The round that just ended.
  MatchResults RoundResult = MatchResults::MyTeam;

  MatchResultArgs() = default;
  MatchResultArgs(MatchResults result, MatchResults roundResult) : Result(result), RoundResult(roundResult) {}

  friend bool operator==(const MatchResultArgs&, const MatchResultArgs&) = default;
};
