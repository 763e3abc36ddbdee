#pragma once

#include "app/seams/ExpData.h"
#include "app/statistics/StatisticsElement.h"

// The player's rank, replaced at every level-up.
class LevelStatistics : public StatisticsElement<LevelStatistics, int> {
  ENGINE_TYPE(LevelStatistics, "LevelStatistics", StatisticsElement<LevelStatistics, int>)

 public:
  LevelStatistics() = default;
  LevelStatistics(const LevelStatistics&) = default;

  // Gives the save record its entry when it has none; raises nothing.
  void SetUp(engine::Ref<StatisticsManager> manager) override;
  // Stores the rank; dropped while the record has no entry.
  void UpdateStatistics(int value) override;
  void HandlePlayerLevelingUp(ExpData data);

  void OnEnable() override;
  void OnDisable() override;
};
