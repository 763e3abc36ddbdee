#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/settings/ModesData.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/SerializedBases.h"

// Match rules and the frame-rate target. Title data overwrites the round timers, the rounds per match and the
// whole ModesData after sign-in; readers always read the live asset.
class GameBalancingSettings : public toolkit::SerializedAsset {
  ENGINE_TYPE(GameBalancingSettings, "GameBalancingSettings", toolkit::SerializedAsset)

 public:
  static constexpr std::string_view FILE_NAME = "GameBalancingSettings";
  static constexpr std::string_view MENU_NAME = "Game";

  GameBalancingSettings() = default;

  float ShootQueueTime = 0.15f;
  std::int32_t TargetFrameRate = 60;
  float PreRoundTimer = 3.0f;
  // Sent by title data; round lengths come from ModesData.
  float RoundTimer = 120.0f;
  float DrawTimer = 30.0f;
  float RoundEndTimer = 3.0f;
  // Sent by title data or the room handler; a match ends on the points of ModesData.
  std::int32_t RoundsPerMatch = 3;
  float TimerReduceWhen2PlayersLeft = 20.0f;
  ::ModesData ModesData;

  // The cached asset; looked up again while none is found.
  static engine::Ref<GameBalancingSettings> Instance();

  // Authoring aid: the JSON that "modes_data" carries. There is no clipboard here, so the text is returned and
  // written to the log.
  std::string CopyModesDataJSON() const;

 private:
  inline static engine::PerContext<engine::Ref<GameBalancingSettings>> instance;
};
