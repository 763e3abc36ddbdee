/*
 * Runs the rounds as a chain of direct calls and timer callbacks on one machine. StartPreRound
 * leads to StartRound when its timer completes, and that round's timer leads to
 * CheckEndRoundTimer, while each kill goes through OnPlayerKilled to CheckTeamsDeath. Whichever of
 * the two checks finds the round decided calls HandleResultsCallback, which publishes the outcome
 * and, after a pause, lets StartNextStep choose between another pre-round and the end of the
 * match. IsRoundBeingFought guards both checks, so they depend on the state being changed as soon
 * as a round is decided.
 */
#include "modes/DM_2TeamsSingleplayer.h"

#include "app/settings/GameBalancingSettings.h"
#include "app/shared/GameSharedData.h"
#include "combat/camera/QVTCameraController.h"
#include "combat/match/MatchManager.h"
#include "combat/player/PlayerController.h"
#include "engine/core/Log.h"
#include "modes/SpawnPointsContainerBase.h"
#include "toolkit/routines/SequenceBuilder.h"

namespace {
using SoloRoundResults = MatchResultArgs::MatchResults;
}

void DM_2TeamsSingleplayer::Initialize(engine::Ref<MatchManager> manager) {
  DM_2TeamsBase::Initialize(manager);
  // The characters must exist before StartMatch, which goes straight into the first pre-round and
  // points the camera at mine.
  SpawnPlayers();
  StartMatch();
}

void DM_2TeamsSingleplayer::OnPlayerKilled(DamageArgs args) {
  HandleAddingScoreToKiller(args);
  // The respawn attempt comes before the count, so its immediate effect is part of the
  // end-of-round check.
  TryRespawnPlayer(args);
  CheckTeamsDeath();
}

void DM_2TeamsSingleplayer::HandleAddingScoreToKiller(DamageArgs args) { AddScore(args.GetShooterProfile()); }

void DM_2TeamsSingleplayer::SpawnPlayers() {
  for (int index = 0; index < kPlayersPerTeam; ++index) {
    // A side without a point container still gets its five characters, with a null point for each.
    SpawnPlayer(m_Team1SpawnPoints ? m_Team1SpawnPoints->GetPoint(index) : nullptr, MyTeamToken(), index == 0);
    SpawnPlayer(m_Team2SpawnPoints ? m_Team2SpawnPoints->GetPoint(index) : nullptr, EnemyTeamToken(), false);
  }
}

void DM_2TeamsSingleplayer::SpawnPlayer(engine::Ref<engine::Transform> spawnPoint, TeamToken token, bool isMine) {
  SpawnOfflineSeat(m_PlayerPrefab, m_PlayersContainer, m_PlayerCameraPrefab, spawnPoint, token, isMine);
}

void DM_2TeamsSingleplayer::StartMatch() {
  MatchManager& hub = **m_Manager;
  hub.SetState(::MatchState::PreMatchStart);
  hub.SetState(::MatchState::MatchStarted);
  StartPreRound();
}

void DM_2TeamsSingleplayer::StartPreRound() {
  // Done before each round, not once, so a camera that followed another transform is brought back
  // to my character.
  if (MyCamera() && MyPlayer()) MyCamera()->SetFollowTransform(MyPlayer()->CameraFollowPoint);
  MatchManager& hub = **m_Manager;
  hub.SetTimer(GameSharedData::GetTime(), GameBalancingSettings::Instance()->PreRoundTimer);
  hub.SetState(::MatchState::PreRoundStart);
  engine::Ref<DM_2TeamsSingleplayer> self(this);
  MatchManager::OnTimerCompletedOnce->Add([self] {
    // The step is skipped if the mode no longer exists when the timer completes.
    if (self) self->StartRound();
  });
}

void DM_2TeamsSingleplayer::StartRound() {
  MatchManager& hub = **m_Manager;
  // The new timer is in place before the states change, so code reacting to RoundStarted or
  // RoundRunning reads this round's time.
  hub.SetTimer(GameSharedData::GetTime(), static_cast<float>(GetModeData().Time));
  hub.SetState(::MatchState::RoundStarted);
  hub.SetState(::MatchState::RoundRunning);
  engine::Ref<DM_2TeamsSingleplayer> self(this);
  MatchManager::OnTimerCompletedOnce->Add([self] {
    if (self) self->CheckEndRoundTimer();
  });
}

void DM_2TeamsSingleplayer::StartDrawRound() {
  MatchManager& hub = **m_Manager;
  hub.SetTimer(GameSharedData::GetTime(), GameBalancingSettings::Instance()->DrawTimer);
  // CheckEndRoundTimer recognises the second level count by this state, so it must be set for the
  // draw round to end in a draw instead of starting another.
  hub.SetState(::MatchState::RoundDraw);
  engine::Ref<DM_2TeamsSingleplayer> self(this);
  MatchManager::OnTimerCompletedOnce->Add([self] {
    if (self) self->CheckEndRoundTimer();
  });
}

void DM_2TeamsSingleplayer::CheckTeamsDeath() {
  // A late kill (the rest of one blast, or one in the pause after the round) must not decide the round again.
  if (!IsRoundBeingFought()) return;
  const int mine = GetAlivePlayersFromTeam(MyTeamToken());
  const int theirs = GetAlivePlayersFromTeam(EnemyTeamToken());
  engine::Log::Info("My team count: {0} | Enemy team count: {1}", mine, theirs);
  // The round goes on while both sides have someone standing; 0 against 0 also falls through to
  // the award.
  if (mine > 0 && theirs > 0) return;
  HandleResultsCallback(AwardRoundToLivelierTeam());
}

void DM_2TeamsSingleplayer::CheckEndRoundTimer() {
  // Also after a wipe-out: the round's timer runs on through the pause that follows it.
  if (!IsRoundBeingFought()) return;
  // Read before the pause below replaces it. At 3 against 3 a RoundRunning round starts a draw
  // round, while the same count from RoundDraw is a drawn round; 3 against 2 is awarded from
  // either state.
  const ::MatchState previous = MatchState;
  (*m_Manager)->SetState(::MatchState::RoundPaused);
  const int mine = GetAlivePlayersFromTeam(MyTeamToken());
  const int theirs = GetAlivePlayersFromTeam(EnemyTeamToken());
  if (mine == theirs) {
    if (previous == ::MatchState::RoundDraw) {
      // A drawn round does not go through AwardRoundToLivelierTeam, but it still counts as a
      // played round in HandleResultsCallback.
      HandleResultsCallback(MatchResultArgs(SoloRoundResults::Draw, SoloRoundResults::MyTeam));
    } else {
      StartDrawRound();
    }
    return;
  }
  HandleResultsCallback(AwardRoundToLivelierTeam());
}

void DM_2TeamsSingleplayer::HandleResultsCallback(MatchResultArgs result) {
  Round = Round + 1;
  (*m_Manager)->SetState(::MatchState::RoundEnded);
  // Published before the next step, also when that step follows at once: whoever reads the outcome at Results
  // (or at the next pre-round) must see this round's, not the one before.
  FetchResults(MatchResultArgs(result.Result, SoloRoundResults::MyTeam));
  const float pause = GameBalancingSettings::Instance()->RoundEndTimer;
  // With no pause configured the next step runs inside this call, so nothing that belongs to the
  // finished round may be placed after it.
  if (pause <= 0.0f) {
    StartNextStep();
    return;
  }
  engine::Ref<DM_2TeamsSingleplayer> self(this);
  HalvernTools::SequenceBuilder::Sequence()
      ->WaitForSeconds(pause)
      ->Append([self] {
        // The mode can be destroyed during the pause, hence the test when the sequence gets here.
        if (self) self->StartNextStep();
      })
      ->Run();
}

void DM_2TeamsSingleplayer::StartNextStep() {
  // Round wins decide this, not the number of rounds played: 1 to 1 goes on however many draws
  // came before, and 2 to 0 ends the match.
  if (MyTeamPoints < kRoundsToWin && EnemyTeamPoints < kRoundsToWin) {
    StartPreRound();
    return;
  }
  MatchManager& hub = **m_Manager;
  hub.SetState(::MatchState::MatchEnded);
  hub.SetState(::MatchState::Results);
}
