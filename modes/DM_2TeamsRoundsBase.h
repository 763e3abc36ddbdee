#pragma once

#include <functional>
#include <string>

#include "combat/match/MatchResultArgs.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "modes/DM_2TeamsBase.h"

class MultiplayerNetworkSimulator;
class SpawnPointsContainerBase;

// The step code of the offline two-team rounds, shared by the round deathmatch and the team deathmatch, which
// differ only in how a time-out is decided. Built as the master-and-clients protocol of the online modes: each
// step is a decision that only the master takes and an applier (RPC_ plus the step) that every instance runs when
// the message arrives; offline the message is a simulated delay. Ten characters, five a side; the first of my side
// is played here, the others stand inert. A round ends when a side has nobody standing or at the timer; the first
// side to two round wins takes the match.
class DM_2TeamsRoundsBase : public DM_2TeamsBase {
  ENGINE_TYPE_INFO(DM_2TeamsRoundsBase, "Tarnvale.Gameplay.DM_2TeamsRoundsBase", DM_2TeamsBase)

 public:
  static constexpr int kPlayersPerTeam = 5;
  static constexpr int kRoundsToWin = 2;

  // Set in the scene.
  engine::Ref<PlayerController> m_PlayerPrefab;
  engine::Ref<engine::Transform> m_PlayersContainer;
  engine::Ref<QVTCameraController> m_PlayerCameraPrefab;
  engine::Ref<SpawnPointsContainerBase> m_Team1SpawnPoints;
  engine::Ref<SpawnPointsContainerBase> m_Team2SpawnPoints;
  bool IsMasterClient = false;
  engine::Ref<MultiplayerNetworkSimulator> Simulator;

  // The teams and the kill subscription, the characters, then the match.
  void Initialize(engine::Ref<MatchManager> manager) override;
  // The score, the respawn, then the end-of-round check.
  void OnPlayerKilled(DamageArgs args) override;
  void HandleAddingScoreToKiller(DamageArgs args) override;

  virtual void SpawnPlayers();
  virtual void StartMatch();
  virtual void StartPreRound();
  virtual void RPC_StartPreRound(float networkTime);
  virtual void StartRound();
  virtual void RPC_StartRound(float networkTime);
  virtual void StartDrawRound();
  virtual void RPC_StartDrawRound(float networkTime);
  virtual void CheckTeamsDeath();
  virtual void CheckEndRoundTimer() = 0;
  virtual void HandleResultsCallback(MatchResultArgs args);
  virtual void RPC_HandleResultsCallback(int myTeamPoints, int enemyTeamPoints, int round);
  virtual void RPC_SetScoreToPlayer(const std::string& authID, int newScore);
  // A missing point (an empty list) puts the character at the origin.
  virtual void SpawnPlayer(engine::Ref<engine::Transform> spawnPoint, TeamToken token, bool isMine);

 protected:
  DM_2TeamsRoundsBase() = default;
  DM_2TeamsRoundsBase(const DM_2TeamsRoundsBase&) = default;

  // Offline transport: through the simulator, or at once without one.
  void Send(std::function<void()> message);
};
