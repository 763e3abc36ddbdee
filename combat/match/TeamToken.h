#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// One side of a match. The two sides of every match use 1 and 2; 0 is no side yet.
struct TeamToken {
  std::int32_t ID = 0;

  TeamToken() = default;
  explicit TeamToken(std::int32_t id) : ID(id) {}

  friend bool operator==(const TeamToken& a, const TeamToken& b) { return a.ID == b.ID; }
  friend bool operator!=(const TeamToken& a, const TeamToken& b) { return a.ID != b.ID; }
};

template<>
struct std::hash<TeamToken> {
  std::size_t operator()(const TeamToken& t) const noexcept { return std::hash<std::int32_t>()(t.ID); }
};

// The answer of a team handler to SetTeam.
struct TeamTokenResult {
  enum class Result : std::int32_t { Success = 0, Failed = 1 };

  TeamToken token;
  Result result = Result::Success;

  TeamTokenResult() = default;
  TeamTokenResult(TeamToken token, Result result) : token(token), result(result) {}
};
