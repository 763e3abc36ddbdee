#pragma once

#include "combat/match/MatchState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Routine.h"

// Adds the local player's kills to the "Kills" statistic at the first results of the match, won, lost or drawn.
// Only in the online match scene.
class PlayfabLeaderboardScorePoster : public engine::Behaviour {
  ENGINE_TYPE(PlayfabLeaderboardScorePoster, "PlayfabLeaderboardScorePoster", engine::Behaviour)

 public:
  static constexpr const char* kStatisticName = "Kills";

  PlayfabLeaderboardScorePoster() = default;
  PlayfabLeaderboardScorePoster(const PlayfabLeaderboardScorePoster&) = default;

  void OnEnable() override;
  void OnDisable() override;

  void MatchManager_OnStateChanged(MatchState oldState, MatchState newState);

 private:
  // The score is read once the frame that reached the results is over, as the match's outcome is.
  engine::Routine PostAtEndOfFrame();

  engine::NonSerialized<bool> m_DataSent{false};
};
