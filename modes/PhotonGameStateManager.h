#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "combat/match/PlayerTeamProfile.h"
#include "engine/core/NonSerialized.h"
#include "modes/PhotonRoomManagerBases.h"
#include "modes/RoomPropertiesBase.h"

// The room-wide mirror of every character's kill count ("RSs", view id to kills), the debug list of it, and the
// way home once this client has left the room.
class PhotonGameStateManager : public PhotonGameStateManagerBase {
  ENGINE_TYPE(PhotonGameStateManager, "PhotonGameStateManager", PhotonGameStateManagerBase)

 public:
  static constexpr const char* kRoomScoresKey = "RSs";

  PhotonGameStateManager() = default;
  PhotonGameStateManager(const PhotonGameStateManager&) = default;

  // Set in the scene.
  bool m_Debug = false;

  engine::NonSerialized<std::shared_ptr<RoomPropertiesBase>> roomScores;
  engine::NonSerialized<std::map<int, int>> localManagerScore;

  void InitializeTheGame() override;
  void OnDestroy() override;

  void MatchManager_OnPlayerAdded(std::shared_ptr<PlayerTeamProfile> profile);
  void OnRoomPropertiesUpdate(const services::realtime::Properties& changed) override;
  void OnLeftRoom() override;

  // The debug list's lines, "<view id>: <kills>"; none unless m_Debug.
  std::vector<std::string> DebugLines() const;

 private:
  void PublishScores();
};
