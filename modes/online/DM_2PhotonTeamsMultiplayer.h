#pragma once

#include <vector>

#include "modes/DM_2TeamsMultiplayer.h"
#include "modes/online/PhotonTeamsController.h"

extern template class PhotonTeamsController<DM_2TeamsMultiplayer>;

// The online round deathmatch: rounds end when a side has nobody standing (or at the timer, as offline); the
// master publishes every round result as [team 1 points, team 2 points, round, team 1 standing, team 2 standing],
// and the first side to the mode's points takes the match. With one player left a side, the master shortens the
// round once.
class DM_2PhotonTeamsMultiplayer : public PhotonTeamsController<DM_2TeamsMultiplayer> {
  ENGINE_TYPE(DM_2PhotonTeamsMultiplayer, "Tarnvale.Gameplay.DM_2PhotonTeamsMultiplayer",
              PhotonTeamsController<DM_2TeamsMultiplayer>)

 public:
  static constexpr float kRoundEndedDelay = 2.0f;
  static constexpr float kNextStepDelay = 4.0f;

  DM_2PhotonTeamsMultiplayer() = default;
  DM_2PhotonTeamsMultiplayer(const DM_2PhotonTeamsMultiplayer&) = default;

  engine::NonSerialized<int> myTeamAliveCount{0};
  engine::NonSerialized<int> enemyTeamAliveCount{0};

  int MatchValueChange() const { return GetModeData().Value; }

  void OnEnable() override;
  void OnDisable() override;

  // Master: the shooter's kill count; team points come from rounds only.
  void HandleAddingScoreToKiller(DamageArgs args) override;
  void CheckTeamsDeath() override;
  void HandleResultsCallback(MatchResultArgs args) override;
  void HandleScoreFromMaster(std::vector<int> score) override;
  // The points arrive as team 1's and team 2's.
  void RPC_HandleResultsCallback(int myTeamPoints, int enemyTeamPoints, int round) override;
  void CheckTimeReduceMechanic();
};
