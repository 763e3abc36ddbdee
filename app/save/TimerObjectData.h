#pragma once

#include <cstdint>
#include <string>

#include "app/save/JsonFieldsFwd.h"

// One menu timer: its name (unique in the list) and when it started, as server file-time ticks.
struct TimerObjectData {
  std::string name;
  std::int64_t startTime = 0;

  JsonFields::Json ToJson() const;
  void FromJson(const JsonFields::Json& j);

  friend bool operator==(const TimerObjectData&, const TimerObjectData&) = default;
};
