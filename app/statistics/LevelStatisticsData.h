#pragma once

#include <cstdint>

#include "app/save/JsonFieldsFwd.h"

// The level statistic of the save record: the player's last known rank.
struct LevelStatisticsData {
  std::int32_t value = 0;

  JsonFields::Json ToJson() const;
  void FromJson(const JsonFields::Json& j);

  friend bool operator==(const LevelStatisticsData&, const LevelStatisticsData&) = default;
};
