#pragma once

#include <cstdint>

#include "app/save/JsonFieldsFwd.h"

// The player's experience record as the backend sends it; the save record keeps the last one seen.
struct ExpData {
  std::int64_t totalExp = 0;
  std::int64_t currentExp = 0;
  std::int64_t nextRankExp = 0;
  std::int64_t rank = 0;

  JsonFields::Json ToJson() const;
  void FromJson(const JsonFields::Json& j);

  friend bool operator==(const ExpData&, const ExpData&) = default;
};
