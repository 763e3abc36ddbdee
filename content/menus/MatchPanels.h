#pragma once

#include <string_view>

namespace content::menus {

// The per-mode panels over a match, which the match HUD's rows point at. The round deathmatch's panel is
// content::hud::kTwoTeamsPanel.
inline constexpr std::string_view kTwoTeamsScorePanel = "HUD/UIBehavior_2TeamsScoreDeathmatch";
inline constexpr std::string_view kShootRangePanel = "HUD/UIBehavior_ShootRange";
// One row of the results screen's team tables, and one card of an item that lost a use.
inline constexpr std::string_view kResultsTeamRow = "HUD/Results Team Row";
inline constexpr std::string_view kItemLostCard = "HUD/Item Lost Card";

}  // namespace content::menus
