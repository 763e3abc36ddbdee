#pragma once

#include "toolkit/MonoSingleton.h"

// The local statistics' manager. Here only the flag with which the main menu tells its first opening in a run from
// a return; it is not saved and lives as long as this object.
class StatisticsManager : public MonoSingleton<StatisticsManager> {
  ENGINE_TYPE(StatisticsManager, "StatisticsManager", MonoSingleton<StatisticsManager>)

 public:
  StatisticsManager() = default;
  StatisticsManager(const StatisticsManager&) = default;

  bool MainMenuFirstOpen() const { return mainMenuFirstOpen; }
  void SetMainMenuFirstOpen(bool value) { mainMenuFirstOpen = value; }

 private:
  bool mainMenuFirstOpen = false;
};
