#pragma once

#include "combat/match/MatchResultArgs.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "modes/DM_2TeamsBase.h"

class SpawnPointsContainerBase;

// Rounds against the other side in one scene with no master and no transport: ten characters, five a side, the
// first of my side played here and the others inert. A round ends when a side has nobody standing or at the
// timer (level counts start a draw round, a draw round that ends level is a drawn round); every step runs at once
// on the game clock, with a pause of RoundEndTimer seconds after each round, and two round wins take the match.
class DM_2TeamsSingleplayer : public DM_2TeamsBase {
  ENGINE_TYPE(DM_2TeamsSingleplayer, "Tarnvale.Gameplay.DM_2TeamsSingleplayer", DM_2TeamsBase)

 public:
  static constexpr int kPlayersPerTeam = 5;
  static constexpr int kRoundsToWin = 2;

  DM_2TeamsSingleplayer() = default;
  DM_2TeamsSingleplayer(const DM_2TeamsSingleplayer&) = default;

  // Set in the scene.
  engine::Ref<PlayerController> m_PlayerPrefab;
  engine::Ref<engine::Transform> m_PlayersContainer;
  engine::Ref<QVTCameraController> m_PlayerCameraPrefab;
  engine::Ref<SpawnPointsContainerBase> m_Team1SpawnPoints;
  engine::Ref<SpawnPointsContainerBase> m_Team2SpawnPoints;

  // The teams and the kill subscription, the characters, then the match.
  void Initialize(engine::Ref<MatchManager> manager) override;
  // The score, the respawn, then the end-of-round check.
  void OnPlayerKilled(DamageArgs args) override;
  // A kill nobody is credited with scores nothing.
  void HandleAddingScoreToKiller(DamageArgs args) override;

  void SpawnPlayers();
  void SpawnPlayer(engine::Ref<engine::Transform> spawnPoint, TeamToken token, bool isMine);
  void StartMatch();
  void StartPreRound();
  void StartRound();
  void StartDrawRound();
  void CheckTeamsDeath();
  void CheckEndRoundTimer();
  void HandleResultsCallback(MatchResultArgs result);

 private:
  // The next pre-round, or the match's end once a side has two round wins.
  void StartNextStep();
};
