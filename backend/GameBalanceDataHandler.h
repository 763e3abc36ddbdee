#pragma once

#include "backend/PlayFabTitleManager.h"
#include "engine/core/Behaviour.h"

// Retunes the match timers, the rounds, the mode rules and the player's movement from title data, in memory, each
// time the title data arrives. A value that does not read keeps the one before, with an error in the log.
class GameBalanceDataHandler : public engine::Behaviour {
  ENGINE_TYPE(GameBalanceDataHandler, "GameBalanceDataHandler", engine::Behaviour)

 public:
  static constexpr const char* kDrawTimerKey = "timer_draw";
  static constexpr const char* kReducedTimerKey = "timer_reduced_2_players";
  static constexpr const char* kRoundTimerKey = "timer_round";
  static constexpr const char* kRoundsPerMatchKey = "rounds_per_match";
  static constexpr const char* kModesDataKey = "modes_data";
  static constexpr const char* kPlayerDataKey = "player_data";

  GameBalanceDataHandler() = default;
  GameBalanceDataHandler(const GameBalanceDataHandler&) = default;

  void OnTitleDataDownloaded(const PlayFabTitleManager::TitleData& data);

  void OnEnable() override;
  void OnDisable() override;
};
