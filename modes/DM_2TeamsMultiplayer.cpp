#include "modes/DM_2TeamsMultiplayer.h"

#include "combat/match/MatchManager.h"

namespace {
using DmResults = MatchResultArgs::MatchResults;
}

void DM_2TeamsMultiplayer::CheckEndRoundTimer() {
  // A round already decided by an elimination must not score again when its timer runs out.
  if (!IsRoundBeingFought()) return;
  const ::MatchState previous = MatchState;
  (*m_Manager)->SetState(::MatchState::RoundPaused);
  const int mine = GetAlivePlayersFromTeam(MyTeamToken());
  const int theirs = GetAlivePlayersFromTeam(EnemyTeamToken());
  if (mine == theirs) {
    if (previous == ::MatchState::RoundDraw) {
      HandleResultsCallback(MatchResultArgs(DmResults::Draw, DmResults::MyTeam));
    } else {
      StartDrawRound();
    }
    return;
  }
  HandleResultsCallback(AwardRoundToLivelierTeam());
}
