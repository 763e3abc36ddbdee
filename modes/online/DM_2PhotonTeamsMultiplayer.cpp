#include "modes/online/DM_2PhotonTeamsMultiplayer.h"

#include <exception>

#include "app/settings/GameBalancingSettings.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/player/PlayerController.h"
#include "engine/core/Log.h"
#include "modes/PlayerPropController.h"
#include "modes/RoomsPropsManager.h"
#include "toolkit/routines/SequenceBuilder.h"

namespace {
using DmOnlineResults = MatchResultArgs::MatchResults;

DmOnlineResults RoundsOutcome(int mine, int theirs) {
  if (mine == theirs) return DmOnlineResults::Draw;
  return mine < theirs ? DmOnlineResults::EnemyTeam : DmOnlineResults::MyTeam;
}
}  // namespace

void DM_2PhotonTeamsMultiplayer::OnEnable() {
  PhotonTeamsController::OnEnable();
  CancelInvoke(&DM_2PhotonTeamsMultiplayer::CheckTimeReduceMechanic);
  CheckTimeReduceMechanic();
}

void DM_2PhotonTeamsMultiplayer::OnDisable() {
  PhotonTeamsController::OnDisable();
  CancelInvoke(&DM_2PhotonTeamsMultiplayer::CheckTimeReduceMechanic);
}

void DM_2PhotonTeamsMultiplayer::HandleAddingScoreToKiller(DamageArgs args) {
  if (!IsMaster()) return;
  // A kill after the round was decided counts for nobody.
  if (!IsRoundBeingFought()) return;
  const std::shared_ptr<PlayerTeamProfile> shooter = MatchManager::Instance()->GetPlayer(args.ShooterViewID);
  if (!shooter) return;
  const engine::Ref<PlayerTeamController> character = shooter->GetPlayer();
  if (!character) return;
  if (engine::Ref<PlayerPropController> props = character->GetComponent<PlayerPropController>()) props->AddScore();
}

void DM_2PhotonTeamsMultiplayer::CheckTeamsDeath() {
  // Only a round being fought can be decided: a late death report or a departure in the pause after an
  // elimination must not score the same round again.
  if (!IsMaster() || !IsRoundBeingFought()) return;
  const int team1 = StandingInTeam(1);
  const int team2 = StandingInTeam(2);
  if (team1 >= 1 && team2 >= 1) return;
  // Both wiped at once: the round goes to team 2.
  const int winner = team1 > team2 ? 1 : 2;
  if (TeamToken(winner) == MyTeamToken()) {
    MyTeamPoints = MyTeamPoints + 1;
  } else {
    EnemyTeamPoints = EnemyTeamPoints + 1;
  }
  HandleResultsCallback(MatchResultArgs());
}

void DM_2PhotonTeamsMultiplayer::HandleResultsCallback(MatchResultArgs) {
  (*m_Manager)->SetState(::MatchState::RoundPaused);
  if (!IsMaster() || !roomspropsManager) return;
  roomspropsManager->HandleMatchResults(Team1Points(), Team2Points(), Round + 1, StandingInTeam(1), StandingInTeam(2));
}

void DM_2PhotonTeamsMultiplayer::HandleScoreFromMaster(std::vector<int> score) {
  if (score.size() < 5) {
    engine::Log::Error("DM_2PhotonTeamsMultiplayer: a round result of " + std::to_string(score.size()) +
                       " entries; five expected");
    return;
  }
  myTeamAliveCount = OnTeam1() ? score[3] : score[4];
  enemyTeamAliveCount = OnTeam1() ? score[4] : score[3];
  RPC_HandleResultsCallback(score[0], score[1], score[2]);
}

void DM_2PhotonTeamsMultiplayer::RPC_HandleResultsCallback(int myTeamPoints, int enemyTeamPoints, int round) {
  Round = round;
  SetPointsFromTeams(myTeamPoints, enemyTeamPoints);
  MatchManager& hub = **m_Manager;
  // The round is over on every client from here on (the master paused when it decided): nobody fights on in
  // the pause, and every client goes through the same states.
  PauseOnce();
  engine::Ref<DM_2PhotonTeamsMultiplayer> self(this);
  HalvernTools::SequenceBuilder::Sequence()
      ->WaitForSeconds(kRoundEndedDelay)
      ->Append([self] {
        if (self) (*self->m_Manager)->SetState(::MatchState::RoundEnded);
      })
      ->Run();
  const int toWin = GetModeData().Value;
  if (MyTeamPoints >= toWin || EnemyTeamPoints >= toWin || hub.Players->empty()) {
    EndMatchAfter(kNextStepDelay);
  } else {
    HalvernTools::SequenceBuilder::Sequence()
        ->WaitForSeconds(kNextStepDelay)
        ->Append([self] {
          // Every client pauses for the next pre-round; whoever is master when the pause ends writes it, also
          // one that took over during it, and the others keep it pending in case the master leaves first.
          if (self) self->StartPreRound();
        })
        ->Run();
  }
  FetchResults(MatchResultArgs(RoundsOutcome(MyTeamPoints, EnemyTeamPoints),
                               RoundsOutcome(*myTeamAliveCount, *enemyTeamAliveCount)));
}

void DM_2PhotonTeamsMultiplayer::CheckTimeReduceMechanic() {
  try {
    engine::Ref<MatchManager> hub = *m_Manager;
    engine::Ref<GameBalancingSettings> balance = GameBalancingSettings::Instance();
    const float reduceTo = balance ? balance->TimerReduceWhen2PlayersLeft : 0.0f;
    if (hub && balance && MatchState == ::MatchState::RoundRunning && IsMaster() && hub->GetTimer() > reduceTo &&
        StandingInTeam(1) == 1 && StandingInTeam(2) == 1 && roomspropsManager) {
      roomspropsManager->UpdateMatchTimer(hub->GetMatchStartTime() - (hub->GetTimer() - reduceTo));
      return;
    }
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("CheckTimeReduceMechanic: ") + e.what());
  }
  Invoke(&DM_2PhotonTeamsMultiplayer::CheckTimeReduceMechanic, 1.0f);
}
