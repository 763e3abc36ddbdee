/*
 * Settles a round when its timer ends, either by reporting a result or by going into a draw round.
 */
#include "modes/TDM_2TeamsMultiplayer.h"

#include "combat/match/MatchManager.h"

namespace {
using TdmResults = MatchResultArgs::MatchResults;
}

void TDM_2TeamsMultiplayer::CheckEndRoundTimer() {
  if (!IsRoundBeingFought()) return;
  // Kept before the pause overwrites it, since the level-score branch must know whether a draw
  // round just ended.
  const ::MatchState previous = MatchState;
  (*m_Manager)->SetState(::MatchState::RoundPaused);
  if (MyTeamPoints != EnemyTeamPoints) {
    HandleResultsCallback(MatchResultArgs(EnemyTeamPoints >= MyTeamPoints ? TdmResults::EnemyTeam : TdmResults::MyTeam,
                                          TdmResults::MyTeam));
    return;
  }
  if (previous == ::MatchState::RoundDraw) {
    HandleResultsCallback(MatchResultArgs(TdmResults::Draw, TdmResults::MyTeam));
  } else {
    StartDrawRound();
  }
}
