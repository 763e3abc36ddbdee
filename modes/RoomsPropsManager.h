#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "modes/RoomPropertiesBase.h"
#include "services/realtime/RealtimeCallbacks.h"

// The room-state channel of an online match: the master writes when the match starts ("MS"), each match step with
// the network time it began at ("MST") and the score record ("MSe", team 1 first); every client, the master
// included, turns the updates into the static step events that the online controllers apply.
class RoomsPropsManager : public services::realtime::RealtimeCallbacksBehaviour {
  ENGINE_TYPE(RoomsPropsManager, "RoomsPropsManager", services::realtime::RealtimeCallbacksBehaviour)

 public:
  static constexpr const char* kMatchStartedKey = "MS";
  static constexpr const char* kMatchStepKey = "MST";
  static constexpr const char* kMatchScoreKey = "MSe";

  RoomsPropsManager() = default;
  RoomsPropsManager(const RoomsPropsManager&) = default;

  inline static engine::PerContext<engine::Event<float>> OnMatchStart{
      engine::Event<float>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<float>> OnPreRoundStart{
      engine::Event<float>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<float>> OnRoundStarted{
      engine::Event<float>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<float>> OnMatchTimerUpdated{
      engine::Event<float>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<float>> OnRoundDraw{
      engine::Event<float>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<std::vector<int>>> OnMatchScore{
      engine::Event<std::vector<int>>(engine::startsWithEmptyHandler)};

  engine::NonSerialized<std::shared_ptr<RoomPropertiesBase>> startMatch;
  engine::NonSerialized<std::shared_ptr<RoomPropertiesBase>> startMatchTime;
  engine::NonSerialized<std::shared_ptr<RoomPropertiesBase>> SetMatchScore;

  // Makes the three channels and writes "MS" = false.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Master: starts the match once per room.
  void HandleAllPlayerLoaded();
  // The time written is the service's network time at the moment of writing; the argument is not used.
  void StartPreRound(float networkTime);
  void StartRound(float networkTime);
  void StartDrawRound(float networkTime);
  // The new start time of the running round's timer, written as given.
  void UpdateMatchTimer(float networkTime);
  // Team 1 values first.
  void HandleMatchResults(int masterMyTeamPoints, int masterEnemyTeamPoints);
  void HandleMatchResults(int masterMyTeamPoints, int masterEnemyTeamPoints, int round);
  void HandleMatchResults(int masterMyTeamPoints, int masterEnemyTeamPoints, int round, int myTeamAliveCount,
                          int enemyTeamAliveCount);

  void OnRoomPropertiesUpdate(const services::realtime::Properties& changed) override;

 private:
  void WriteStep(float time, int code);
  void WriteScore(std::vector<int> entries);
};
