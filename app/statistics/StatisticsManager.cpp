/*
 * Finds the statistic components on its own object and hands each live one a reference to itself.
 */
#include "app/statistics/StatisticsManager.h"

void StatisticsManager::Start() {
  *m_StatisticsElements = GetComponents<IStatisticsElements>();
  const std::vector<engine::Ref<IStatisticsElements>> elements = *m_StatisticsElements;
  for (const engine::Ref<IStatisticsElements>& element : elements) {
    if (element) element->SetUp(engine::Ref<StatisticsManager>(this));
  }
}
