#pragma once

#include "app/statistics/StatisticsElement.h"

// Matches started on this device; only grows.
class MatchCountStatistics : public StatisticsElement<MatchCountStatistics, int> {
  ENGINE_TYPE(MatchCountStatistics, "MatchCountStatistics", StatisticsElement<MatchCountStatistics, int>)

 public:
  MatchCountStatistics() = default;
  MatchCountStatistics(const MatchCountStatistics&) = default;

  // Gives the save record its entry when it has none, reporting an update of 0.
  void SetUp(engine::Ref<StatisticsManager> manager) override;
  // Adds to the count and reports the amount added; dropped while the record has no entry.
  void UpdateStatistics(int value) override;
  void MatchManager_OnStateChanged();

  void OnEnable() override;
  void OnDisable() override;
};
