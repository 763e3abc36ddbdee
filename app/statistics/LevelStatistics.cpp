/*
 * Keeps the player's rank in the save record. A level-up event brings the new rank to
 * UpdateStatistics, which overwrites the stored value and then reports it. SetUp has to come
 * first, because it creates the entry that updates need.
 */
#include "app/statistics/LevelStatistics.h"

#include "app/save/SaveDataManager.h"
#include "app/seams/MenuEvents.h"

void LevelStatistics::SetUp(engine::Ref<StatisticsManager> manager) {
  m_StatisticsManager = manager;
  ::SaveData& save = SaveDataManager::SaveData();
  // An existing entry stays untouched, so a saved rank survives the start.
  if (!save.LevelStatisticsData) save.LevelStatisticsData.emplace();
}

void LevelStatistics::UpdateStatistics(int value) {
  ::SaveData& save = SaveDataManager::SaveData();
  if (!save.LevelStatisticsData) return;
  save.LevelStatisticsData->value = value;
  RaiseUpdated(value);
}

// Ranks never come near the 32-bit limit.
void LevelStatistics::HandlePlayerLevelingUp(ExpData data) { UpdateStatistics(static_cast<int>(data.rank)); }

void LevelStatistics::OnEnable() {
  (*LevelUpListenerEvents::OnLevelingUP).Subscribe(this, &LevelStatistics::HandlePlayerLevelingUp);
}

void LevelStatistics::OnDisable() {
  (*LevelUpListenerEvents::OnLevelingUP).Unsubscribe(this, &LevelStatistics::HandlePlayerLevelingUp);
}
