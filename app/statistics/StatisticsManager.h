#pragma once

#include <vector>

#include "app/statistics/IStatisticsElements.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/MonoSingleton.h"

// Sets up the statistic components on its own object when it starts, and carries the flag with which the main menu
// tells its first opening in a run from a return (not saved; it lives as long as this object).
class StatisticsManager : public MonoSingleton<StatisticsManager> {
  ENGINE_TYPE(StatisticsManager, "StatisticsManager", MonoSingleton<StatisticsManager>)

 public:
  StatisticsManager() = default;
  StatisticsManager(const StatisticsManager&) = default;

  engine::NonSerialized<std::vector<engine::Ref<IStatisticsElements>>> m_StatisticsElements;

  bool MainMenuFirstOpen() const { return mainMenuFirstOpen; }
  void SetMainMenuFirstOpen(bool value) { mainMenuFirstOpen = value; }

  void Start() override;

 private:
  bool mainMenuFirstOpen = false;
};
