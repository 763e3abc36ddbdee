#pragma once

#include <vector>

#include "modes/TDM_2TeamsMultiplayer.h"
#include "modes/online/PhotonTeamsController.h"

extern template class PhotonTeamsController<TDM_2TeamsMultiplayer>;

// The online kill-count team deathmatch: one round in which every kill scores for the killer's side; the master
// publishes [team 1 points, team 2 points] after every kill. The first side to ScoreToWin takes the match; at the
// timer the side ahead does, and level points get one draw round, after which level points are a drawn match.
class TDM_2PhotonTeamsMultiplayer : public PhotonTeamsController<TDM_2TeamsMultiplayer> {
  ENGINE_TYPE(TDM_2PhotonTeamsMultiplayer, "Tarnvale.Gameplay.TDM_2PhotonTeamsMultiplayer",
              PhotonTeamsController<TDM_2TeamsMultiplayer>)

 public:
  static constexpr float kMatchEndDelay = 4.0f;

  TDM_2PhotonTeamsMultiplayer() = default;
  TDM_2PhotonTeamsMultiplayer(const TDM_2PhotonTeamsMultiplayer&) = default;

  void HandleAddingScoreToKiller(DamageArgs args) override;
  void CheckTeamsDeath() override;
  void HandleResultsCallback(MatchResultArgs args) override;
  void HandleScoreFromMaster(std::vector<int> score) override;
  // The points arrive as team 1's and team 2's.
  void RPC_HandleResultsCallback(int myTeamPoints, int enemyTeamPoints, int round) override;
  void CheckEndRoundTimer() override;

 private:
  void PublishPoints();
};
