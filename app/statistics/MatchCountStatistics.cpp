/*
 * Counts started matches in the save record. Each match-start event adds 1 through
 * UpdateStatistics, which then reports the amount added, not the total. Listening lasts from
 * OnEnable to OnDisable.
 */
#include "app/statistics/MatchCountStatistics.h"

#include "app/save/SaveDataManager.h"
#include "app/seams/MatchCountListener.h"

void MatchCountStatistics::SetUp(engine::Ref<StatisticsManager> manager) {
  m_StatisticsManager = manager;
  ::SaveData& save = SaveDataManager::SaveData();
  if (save.MatchCountStatisticsData) return;
  // The entry must exist before the update below, which would otherwise be dropped without a
  // report.
  save.MatchCountStatisticsData.emplace();
  UpdateStatistics(0);
}

void MatchCountStatistics::UpdateStatistics(int value) {
  ::SaveData& save = SaveDataManager::SaveData();
  if (!save.MatchCountStatisticsData) return;
  save.MatchCountStatisticsData->value += value;
  RaiseUpdated(value);
}

void MatchCountStatistics::MatchManager_OnStateChanged() { UpdateStatistics(1); }

void MatchCountStatistics::OnEnable() {
  (*MatchCountListenerEvents::OnMatchStarted).Subscribe(this, &MatchCountStatistics::MatchManager_OnStateChanged);
}

void MatchCountStatistics::OnDisable() {
  (*MatchCountListenerEvents::OnMatchStarted).Unsubscribe(this, &MatchCountStatistics::MatchManager_OnStateChanged);
}
