#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "services/realtime/Player.h"

namespace services::realtime {

// The two teams of a room by code, and who is in each, read from the players' team property: the same on every
// client once the updates have arrived.
class RealtimeTeams {
 public:
  static constexpr std::uint8_t kBlue = 1;
  static constexpr std::uint8_t kRed = 2;

  static const std::vector<Team>& GetAvailableTeams();
  static std::optional<Team> TryGetTeamByCode(std::uint8_t code);
  // The current room's players in that team, by actor number; empty outside a room or for an unknown code.
  static std::vector<PlayerRef> GetTeamMembers(std::uint8_t code);
  static int GetTeamMembersCount(std::uint8_t code);
};

}  // namespace services::realtime
