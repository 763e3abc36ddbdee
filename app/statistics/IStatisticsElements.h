#pragma once

#include "engine/core/Ref.h"

class StatisticsManager;

// A statistic component on the statistics manager's object, set up once by the manager when it starts.
class IStatisticsElements {
 public:
  virtual ~IStatisticsElements() = default;

  virtual void SetUp(engine::Ref<StatisticsManager> manager) = 0;
};
