/*
 * Runs the offline round loop as pairs of methods: a deciding step, which goes on only where
 * IsMasterClient is set, and an RPC_ applier that does the work when its message arrives through
 * Send. Control goes from pre-round to round by timer callbacks, and a round ends either there or
 * in CheckTeamsDeath after a kill. Both ends meet in HandleResultsCallback, whose applier stores
 * the totals and starts the next pre-round or closes the match. While a message is under way the
 * state stays RoundPaused, set before the master test. Initialize must run first, as the steps use
 * the manager it passes on.
 */
#include "modes/DM_2TeamsRoundsBase.h"

#include "app/settings/GameBalancingSettings.h"
#include "app/shared/GameSharedData.h"
#include "combat/camera/QVTCameraController.h"
#include "combat/match/MatchManager.h"
#include "combat/player/PlayerController.h"
#include "engine/core/Log.h"
#include "modes/MultiplayerNetworkSimulator.h"
#include "modes/SpawnPointsContainerBase.h"

namespace {
using RoundResults = MatchResultArgs::MatchResults;
}

void DM_2TeamsRoundsBase::Initialize(engine::Ref<MatchManager> manager) {
  DM_2TeamsBase::Initialize(manager);
  // The simulator is bound before StartMatch, because StartMatch already sends the first message.
  if (Simulator) Simulator->Initialize(engine::Ref<DM_2TeamsRoundsBase>(this));
  SpawnPlayers();
  StartMatch();
}

// The standing players are counted last, so whatever TryRespawnPlayer changes at once is already
// in the counts.
void DM_2TeamsRoundsBase::OnPlayerKilled(DamageArgs args) {
  HandleAddingScoreToKiller(args);
  TryRespawnPlayer(args);
  CheckTeamsDeath();
}

void DM_2TeamsRoundsBase::HandleAddingScoreToKiller(DamageArgs args) {
  if (!IsMasterClient) return;
  // With a score of 3 and two kills in flight, the first message sets 4 and the second reads 4 and
  // sets 5; reading the score here instead would send 4 twice.
  engine::Ref<DM_2TeamsRoundsBase> self(this);
  // The shooter's score is read when the message arrives, so two kills in one delay count two.
  Send([self, args] {
    if (!self) return;
    const std::shared_ptr<PlayerTeamProfile> shooter = args.GetShooterProfile();
    if (shooter) self->RPC_SetScoreToPlayer(shooter->AuthID(), shooter->Score() + 1);
  });
}

void DM_2TeamsRoundsBase::SpawnPlayers() {
  for (int index = 0; index < kPlayersPerTeam; ++index) {
    // Both sides use the same index into their own point list, and the seat played here is index 0
    // of my side alone.
    SpawnPlayer(m_Team1SpawnPoints ? m_Team1SpawnPoints->GetPoint(index) : nullptr, MyTeamToken(), index == 0);
    SpawnPlayer(m_Team2SpawnPoints ? m_Team2SpawnPoints->GetPoint(index) : nullptr, EnemyTeamToken(), false);
  }
}

void DM_2TeamsRoundsBase::SpawnPlayer(engine::Ref<engine::Transform> spawnPoint, TeamToken token, bool isMine) {
  SpawnOfflineSeat(m_PlayerPrefab, m_PlayersContainer, m_PlayerCameraPrefab, spawnPoint, token, isMine);
}

void DM_2TeamsRoundsBase::StartMatch() {
  MatchManager& hub = **m_Manager;
  hub.SetState(::MatchState::PreMatchStart);
  hub.SetState(::MatchState::MatchStarted);
  StartPreRound();
}

void DM_2TeamsRoundsBase::StartPreRound() {
  // Runs before every round, so the camera returns to my character even if it was following
  // something else; either may be missing.
  if (MyCamera() && MyPlayer()) MyCamera()->SetFollowTransform(MyPlayer()->CameraFollowPoint);
  (*m_Manager)->SetState(::MatchState::RoundPaused);
  // The pause above is set on this side of the test, so an instance that is not the master also
  // stops and then waits for the message.
  if (!IsMasterClient) return;
  // The clock is read when the step is decided, not when the message lands, so the timer gets the
  // moment of sending and the delay does not shift its start.
  const float t = GameSharedData::GetTime();
  engine::Ref<DM_2TeamsRoundsBase> self(this);
  Send([self, t] {
    if (self) self->RPC_StartPreRound(t);
  });
}

void DM_2TeamsRoundsBase::RPC_StartPreRound(float networkTime) {
  MatchManager& hub = **m_Manager;
  hub.SetTimer(networkTime, GameBalancingSettings::Instance()->PreRoundTimer);
  hub.SetState(::MatchState::PreRoundStart);
  engine::Ref<DM_2TeamsRoundsBase> self(this);
  // The callback holds a reference and tests it, since the mode may be gone when the timer
  // completes.
  MatchManager::OnTimerCompletedOnce->Add([self] {
    if (self) self->StartRound();
  });
}

void DM_2TeamsRoundsBase::StartRound() {
  (*m_Manager)->SetState(::MatchState::RoundPaused);
  if (!IsMasterClient) return;
  const float t = GameSharedData::GetTime();
  engine::Ref<DM_2TeamsRoundsBase> self(this);
  Send([self, t] {
    if (self) self->RPC_StartRound(t);
  });
}

void DM_2TeamsRoundsBase::RPC_StartRound(float networkTime) {
  MatchManager& hub = **m_Manager;
  // The timer is set before the state changes, so code that reacts to the new state already finds
  // this round's timer.
  hub.SetTimer(networkTime, static_cast<float>(GetModeData().Time));
  hub.SetState(::MatchState::RoundStarted);
  hub.SetState(::MatchState::RoundRunning);
  engine::Ref<DM_2TeamsRoundsBase> self(this);
  MatchManager::OnTimerCompletedOnce->Add([self] {
    if (self) self->CheckEndRoundTimer();
  });
}

void DM_2TeamsRoundsBase::StartDrawRound() {
  (*m_Manager)->SetState(::MatchState::RoundPaused);
  if (!IsMasterClient) return;
  const float t = GameSharedData::GetTime();
  engine::Ref<DM_2TeamsRoundsBase> self(this);
  Send([self, t] {
    if (self) self->RPC_StartDrawRound(t);
  });
}

void DM_2TeamsRoundsBase::RPC_StartDrawRound(float networkTime) {
  MatchManager& hub = **m_Manager;
  hub.SetTimer(networkTime, GameBalancingSettings::Instance()->DrawTimer);
  hub.SetState(::MatchState::RoundDraw);
  engine::Ref<DM_2TeamsRoundsBase> self(this);
  // A draw round ends in the same check as a normal one; the check tells them apart by the
  // RoundDraw state set above.
  MatchManager::OnTimerCompletedOnce->Add([self] {
    if (self) self->CheckEndRoundTimer();
  });
}

void DM_2TeamsRoundsBase::CheckTeamsDeath() {
  // After a round has been decided, a late kill must not decide it again.
  if (!IsRoundBeingFought()) return;
  const int mine = GetAlivePlayersFromTeam(MyTeamToken());
  const int theirs = GetAlivePlayersFromTeam(EnemyTeamToken());
  engine::Log::Info("My team count: {0} | Enemy team count: {1}", mine, theirs);
  // 2 against 1 plays on, while 3 against 0 and also 0 against 0 end the round.
  if (mine > 0 && theirs > 0) return;
  HandleResultsCallback(AwardRoundToLivelierTeam());
}

void DM_2TeamsRoundsBase::HandleResultsCallback(MatchResultArgs) {
  (*m_Manager)->SetState(::MatchState::RoundPaused);
  if (!IsMasterClient) return;
  // AwardRoundToLivelierTeam runs as the caller's argument, so it has finished before the totals
  // are read here.
  const int my = MyTeamPoints;
  const int enemy = EnemyTeamPoints;
  const int round = Round + 1;
  engine::Ref<DM_2TeamsRoundsBase> self(this);
  Send([self, my, enemy, round] {
    if (self) self->RPC_HandleResultsCallback(my, enemy, round);
  });
}

void DM_2TeamsRoundsBase::RPC_HandleResultsCallback(int myTeamPoints, int enemyTeamPoints, int round) {
  // Totals and round number arrive as absolute values, not as increments, so they replace what
  // this instance held.
  Round = round;
  MyTeamPoints = myTeamPoints;
  EnemyTeamPoints = enemyTeamPoints;
  MatchManager& hub = **m_Manager;
  hub.SetState(::MatchState::RoundEnded);
  const RoundResults result = MyTeamPoints == EnemyTeamPoints ? RoundResults::Draw
                         : MyTeamPoints > EnemyTeamPoints ? RoundResults::MyTeam
                                                          : RoundResults::EnemyTeam;
  // Published before the next state: whoever reads the outcome at Results (or at the next pre-round) must see
  // this round's, not the one before.
  FetchResults(MatchResultArgs(result, RoundResults::MyTeam));
  // At 1 to 1 another pre-round follows; at 2 to 1 the match ends.
  if (MyTeamPoints >= kRoundsToWin || EnemyTeamPoints >= kRoundsToWin) {
    hub.SetState(::MatchState::MatchEnded);
    hub.SetState(::MatchState::Results);
  } else {
    StartPreRound();
  }
}

// An id the manager has no profile for is ignored, and the score replaces the old one.
void DM_2TeamsRoundsBase::RPC_SetScoreToPlayer(const std::string& authID, int newScore) {
  if (const std::shared_ptr<PlayerTeamProfile> profile = (*m_Manager)->GetPlayer(std::string_view(authID))) {
    profile->Score(newScore);
  }
}

void DM_2TeamsRoundsBase::Send(std::function<void()> message) {
  if (Simulator) {
    Simulator->RPC(std::move(message));
  } else {
    // Without a simulator the applier runs inside this call, so a deciding step returns after its
    // applier has finished, and code placed after Send would see the new state.
    message();
  }
}
