#pragma once

#include "backend/match/MatchStateChangeListener.h"

// Tells the backend the outcome of the match (whether the local side won, and the local player's kills), which
// turns it into experience. Once per match; only in the online match scene.
class PlayfabGamePlayPoster : public MatchStateChangeListener {
  ENGINE_TYPE(PlayfabGamePlayPoster, "PlayfabGamePlayPoster", MatchStateChangeListener)

 public:
  PlayfabGamePlayPoster() = default;
  PlayfabGamePlayPoster(const PlayfabGamePlayPoster&) = default;

  void ProcessMatchResults(MatchResultArgs::MatchResults result) override;
  // The backend's win handling; nothing calls it.
  void HandlePlayerWin(MatchResultArgs::MatchResults result);

  // The local player's score in the current two-team mode: its own character's, else the hub's local human's;
  // 0 without either.
  static int LocalPlayerScore();
};
