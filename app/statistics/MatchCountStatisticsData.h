#pragma once

#include <cstdint>

#include "app/save/JsonFieldsFwd.h"

// The match-count statistic of the save record: matches started on this device.
struct MatchCountStatisticsData {
  std::int32_t value = 0;

  JsonFields::Json ToJson() const;
  void FromJson(const JsonFields::Json& j);

  friend bool operator==(const MatchCountStatisticsData&, const MatchCountStatisticsData&) = default;
};
