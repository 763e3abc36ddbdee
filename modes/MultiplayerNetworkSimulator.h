#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"

class DM_2TeamsRoundsBase;

// The offline modes' transport: a message is a callback run after a simulated network latency.
class MultiplayerNetworkSimulator : public engine::Behaviour {
  ENGINE_TYPE(MultiplayerNetworkSimulator, "Tarnvale.Gameplay.MultiplayerNetworkSimulator", engine::Behaviour)

 public:
  MultiplayerNetworkSimulator() = default;
  MultiplayerNetworkSimulator(const MultiplayerNetworkSimulator&) = default;

  // Milliseconds.
  int Ping = 3000;
  int PingFluctuation = 1000;
  engine::NonSerialized<engine::Ref<DM_2TeamsRoundsBase>> m_MultiplayerController;

  // Runs `callback` one delay from now, on the game's time scale.
  void RPC(std::function<void()> callback);
  // (Ping + r) / 1000 s, r uniform in -PingFluctuation..+PingFluctuation.
  float GetPingDelay() const;

  void Initialize(engine::Ref<DM_2TeamsRoundsBase> controller) { m_MultiplayerController = controller; }
  // Straight to the bound controller's appliers, on the game clock of this moment.
  void RPC_StartPreRound();
  void RPC_StartRound();
  void RPC_StartDrawRound();
  void RPC_HandleResultsCallback(int myTeamPoints, int enemyTeamPoints, int round);
  void RPC_SetScoreToPlayer(const std::string& authID, int newScore);
};
