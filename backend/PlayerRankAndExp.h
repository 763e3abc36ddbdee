#pragma once

#include <cstdint>
#include <functional>

#include "app/seams/ExpData.h"
#include "engine/core/Event.h"
#include "engine/core/PerContext.h"

// The player's experience record as last read from the backend, replayed to listeners that come late.
class PlayerRankAndExp {
 public:
  using PlayerRankAndExpUpdate = engine::Event<ExpData>;

  // Used when the title data has no positive "exp_level_base".
  static constexpr std::int64_t kDefaultLevelBase = 100;

  inline static engine::PerContext<ExpData> Exp;
  inline static engine::PerContext<bool> m_Initialized{false};
  inline static engine::PerContext<PlayerRankAndExpUpdate> OnPlayerRankAndExpUpdate;

  static void SetRankAndExp(ExpData expData);
  // Called at once with the current record when one was set already, then subscribed. Returns the token.
  static int RegisterCallback(std::function<void(ExpData)> callback);
  static void UnregisterCallback(int token);

  // Rank r lasts r x base experience, from rank 1, base being the title data's "exp_level_base".
  static ExpData GenerateExpData(std::int64_t totalExp);
  // The same with a given base; a base of 0 or less counts as the default.
  static ExpData GenerateExpData(std::int64_t totalExp, std::int64_t levelBase);
  // The title data's "exp_level_base" when it is a positive integer, else the default.
  static std::int64_t LevelBase();
};
