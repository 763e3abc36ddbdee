/*
 * Lists the two fixed teams and finds a team's members by filtering the current player list on
 * each player's team code, so no membership is stored here.
 */
#include "services/realtime/Teams.h"

#include "services/realtime/RealtimeClient.h"

namespace services::realtime {

const std::vector<Team>& RealtimeTeams::GetAvailableTeams() {
  static const std::vector<Team> teams{{kBlue, "Blue"}, {kRed, "Red"}};
  return teams;
}

std::optional<Team> RealtimeTeams::TryGetTeamByCode(std::uint8_t code) {
  for (const Team& t : GetAvailableTeams()) {
    if (t.Code == code) return t;
  }
  return std::nullopt;
}

std::vector<PlayerRef> RealtimeTeams::GetTeamMembers(std::uint8_t code) {
  std::vector<PlayerRef> out;
  // An unknown code ends here, so players who carry a code that names no team are not gathered
  // under it.
  if (!TryGetTeamByCode(code)) return out;
  for (const PlayerRef& p : RealtimeClient::PlayerList()) {
    if (p->GetTeamCode() == code) out.push_back(p);
  }
  return out;
}

int RealtimeTeams::GetTeamMembersCount(std::uint8_t code) { return static_cast<int>(GetTeamMembers(code).size()); }

}  // namespace services::realtime
