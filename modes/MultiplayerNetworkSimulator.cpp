/*
 * Delays callbacks to imitate network latency, and also offers direct calls into the bound
 * controller's RPC_ steps. RPC works without a controller, while the direct calls need Initialize
 * to have run.
 */
#include "modes/MultiplayerNetworkSimulator.h"

#include <cstdlib>

#include "app/shared/GameSharedData.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "modes/DM_2TeamsRoundsBase.h"
#include "toolkit/routines/SequenceBuilder.h"

// Each message draws its own delay, so order is not kept: one sent at 0 s with a 4 s delay runs
// after one sent at 1 s with a 2 s delay.
void MultiplayerNetworkSimulator::RPC(std::function<void()> callback) {
  engine::Log::Info("0");
  HalvernTools::SequenceBuilder::Sequence()
      ->Append([] { engine::Log::Info("1"); })
      ->WaitForSeconds(GetPingDelay())
      ->Append([] { engine::Log::Info("2"); })
      ->Append(std::move(callback))
      ->Run();
}

float MultiplayerNetworkSimulator::GetPingDelay() const {
  const int spread = std::abs(PingFluctuation);
  // The integer range leaves out its upper end, hence the + 1. With 3000 and 1000, r runs from
  // -1000 to 1000 and the delay from 2 to 4 s.
  const int r = engine::Random::Range(-spread, spread + 1);
  return static_cast<float>(Ping + r) / 1000.0f;
}

void MultiplayerNetworkSimulator::RPC_StartPreRound() {
  (*m_MultiplayerController)->RPC_StartPreRound(GameSharedData::GetTime());
}

void MultiplayerNetworkSimulator::RPC_StartRound() {
  (*m_MultiplayerController)->RPC_StartRound(GameSharedData::GetTime());
}

void MultiplayerNetworkSimulator::RPC_StartDrawRound() {
  (*m_MultiplayerController)->RPC_StartDrawRound(GameSharedData::GetTime());
}

void MultiplayerNetworkSimulator::RPC_HandleResultsCallback(int myTeamPoints, int enemyTeamPoints, int round) {
  (*m_MultiplayerController)->RPC_HandleResultsCallback(myTeamPoints, enemyTeamPoints, round);
}

void MultiplayerNetworkSimulator::RPC_SetScoreToPlayer(const std::string& authID, int newScore) {
  (*m_MultiplayerController)->RPC_SetScoreToPlayer(authID, newScore);
}
