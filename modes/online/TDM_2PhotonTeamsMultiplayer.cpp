/*
 * Runs the scoring and the end of the online kill-count match. On the master a kill raises one
 * side's points and both totals are written to the room; they come back through
 * HandleScoreFromMaster, which turns team order into this client's own and enemy side and ends the
 * match when a side has reached ScoreToWin. The round timer is the other way out: it starts the
 * draw round or settles the match from the points this client holds. Both ways check m_MatchEnding
 * before they schedule the end.
 */
#include "modes/online/TDM_2PhotonTeamsMultiplayer.h"

#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/player/PlayerController.h"
#include "modes/PlayerPropController.h"
#include "modes/RoomsPropsManager.h"

namespace {
using TdmOnlineResults = MatchResultArgs::MatchResults;
}  // namespace

void TDM_2PhotonTeamsMultiplayer::PublishPoints() {
  if (roomspropsManager) roomspropsManager->HandleMatchResults(Team1Points(), Team2Points());
}

void TDM_2PhotonTeamsMultiplayer::HandleAddingScoreToKiller(DamageArgs args) {
  if (!IsMaster()) return;
  // Once the match is decided (the master pauses at once) a late kill, an equaliser included, scores nothing.
  if (!IsRoundBeingFought()) return;
  const std::shared_ptr<PlayerTeamProfile> shooter = MatchManager::Instance()->GetPlayer(args.ShooterViewID);
  // A shooter without a profile scores for neither side.
  if (!shooter) return;
  // The personal score needs a character that carries the props component; the team point below
  // counts without it.
  if (const engine::Ref<PlayerTeamController> character = shooter->GetPlayer()) {
    if (engine::Ref<PlayerPropController> props = character->GetComponent<PlayerPropController>()) props->AddScore();
  }
  // Points are kept relative to this client, here the master. With the master on team 2, a kill by
  // team 2 raises MyTeamPoints, which PublishPoints sends as team 2's.
  if (shooter->TeamToken() == MyTeamToken()) {
    MyTeamPoints = MyTeamPoints + 1;
  } else {
    EnemyTeamPoints = EnemyTeamPoints + 1;
  }
  PublishPoints();
}

void TDM_2PhotonTeamsMultiplayer::CheckTeamsDeath() {
  if (!IsMaster() || !IsRoundBeingFought()) return;
  if (MyTeamPoints >= ScoreToWin()) {
    HandleResultsCallback(MatchResultArgs(TdmOnlineResults::MyTeam, TdmOnlineResults::MyTeam));
  } else if (EnemyTeamPoints >= ScoreToWin()) {
    HandleResultsCallback(MatchResultArgs(TdmOnlineResults::EnemyTeam, TdmOnlineResults::EnemyTeam));
  }
}

// The argument is ignored: each client works out the winner from the published points in
// RPC_HandleResultsCallback.
void TDM_2PhotonTeamsMultiplayer::HandleResultsCallback(MatchResultArgs) {
  (*m_Manager)->SetState(::MatchState::RoundPaused);
  if (IsMaster()) PublishPoints();
}

void TDM_2PhotonTeamsMultiplayer::HandleScoreFromMaster(std::vector<int> score) {
  // Both entries are indexed below, so a shorter record is dropped.
  if (score.size() < 2) return;
  RPC_HandleResultsCallback(score[0], score[1], 1);
}

void TDM_2PhotonTeamsMultiplayer::RPC_HandleResultsCallback(int myTeamPoints, int enemyTeamPoints, int /*round*/) {
  Round = 1;
  // On a client of team 2, a record of 3 and 5 becomes MyTeamPoints 5 and EnemyTeamPoints 3.
  SetPointsFromTeams(myTeamPoints, enemyTeamPoints);
  (*OnTeamPointsChanged)(MyTeamPoints, EnemyTeamPoints);
  const int toWin = ScoreToWin();
  // Below the limit the match goes on, unless the player list is empty, which ends it at the
  // present points.
  if (MyTeamPoints < toWin && EnemyTeamPoints < toWin && !(*m_Manager)->Players->empty()) return;
  // Every client stops fighting here, not only the master: no kill of theirs is to score after the win.
  PauseOnce();
  // The master publishes after the kill and again from HandleResultsCallback, so a winning total
  // can arrive twice.
  if (*m_MatchEnding) return;
  EndMatchAfter(kMatchEndDelay);
  const TdmOnlineResults result = MyTeamPoints == EnemyTeamPoints  ? TdmOnlineResults::Draw
                                  : MyTeamPoints < EnemyTeamPoints ? TdmOnlineResults::EnemyTeam
                                                                   : TdmOnlineResults::MyTeam;
  const TdmOnlineResults round = MyTeamPoints == EnemyTeamPoints ? TdmOnlineResults::Draw
                                 : EnemyTeamPoints >= toWin      ? TdmOnlineResults::EnemyTeam
                                                                 : TdmOnlineResults::MyTeam;
  FetchResults(MatchResultArgs(result, round));
}

void TDM_2PhotonTeamsMultiplayer::CheckEndRoundTimer() {
  if (!IsRoundBeingFought()) return;
  // Read before the pause replaces it: RoundDraw is what marks a draw round as already played.
  const ::MatchState previous = MatchState;
  (*m_Manager)->SetState(::MatchState::RoundPaused);
  // At 4 to 4 a normal round leads to the draw round; the same points after the draw round fall
  // through and give Draw.
  if (MyTeamPoints == EnemyTeamPoints && previous != ::MatchState::RoundDraw) {
    StartDrawRound();
    return;
  }
  if (*m_MatchEnding) return;
  // Decided by the points: the side ahead, or a drawn match when a draw round ended level too. Every client's
  // timer ends together, so each ends its own match.
  EndMatchAfter(kMatchEndDelay);
  HandleResultsCallback(MatchResultArgs());
  const TdmOnlineResults result = MyTeamPoints == EnemyTeamPoints  ? TdmOnlineResults::Draw
                                  : MyTeamPoints < EnemyTeamPoints ? TdmOnlineResults::EnemyTeam
                                                                   : TdmOnlineResults::MyTeam;
  FetchResults(MatchResultArgs(result, result));
}
