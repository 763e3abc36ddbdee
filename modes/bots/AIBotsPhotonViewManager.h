#pragma once

#include "services/realtime/Player.h"
#include "services/realtime/RealtimeCallbacks.h"

// On the master: hands each bot to a human, the lowest pings first (bot i to the i-th player, wrapping), when the
// bots are spawned and again at every arrival and departure.
class AIBotsPhotonViewManager : public services::realtime::RealtimeCallbacksBehaviour {
  ENGINE_TYPE(AIBotsPhotonViewManager, "AIBotsPhotonViewManager", services::realtime::RealtimeCallbacksBehaviour)

 public:
  AIBotsPhotonViewManager() = default;
  AIBotsPhotonViewManager(const AIBotsPhotonViewManager&) = default;

  void OnEnable() override;
  void OnDisable() override;

  void OnBotsSpawnedByMaster();
  void OnPlayerEnteredRoom(const services::realtime::PlayerRef& newPlayer) override;
  void OnPlayerLeftRoom(const services::realtime::PlayerRef& otherPlayer) override;

  void SpreadBotsOverAllPlayers();
};
