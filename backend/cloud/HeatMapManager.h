#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/settings/MapDataContainer.h"
#include "backend/cloud/HeatMapGridController.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/MonoSingleton.h"

// Counts the local player's entries into the cells of the current map's grid, here and in the realtime database
// under the chosen map and the player's team.
class HeatMapManager : public MonoSingleton<HeatMapManager> {
  ENGINE_TYPE(HeatMapManager, "HeatMapManager", MonoSingleton<HeatMapManager>)

 public:
  using HeatMapCounts = std::map<int, int>;

  HeatMapManager() = default;
  HeatMapManager(const HeatMapManager&) = default;

  // The map chosen for the match; the map selection lives with the menus, which fill this in.
  inline static engine::PerContext<std::function<engine::Ref<MapDataContainer>()>> ChosenMap;

  engine::NonSerialized<engine::Ref<HeatMapGridController>> m_HeatMapController;
  // This client's entries per cell in this scene.
  engine::NonSerialized<HeatMapCounts> HeatMapData;
  // Counts read back by the development tools.
  engine::NonSerialized<HeatMapCounts> ShowHeatMapData;
  engine::NonSerialized<int> m_MaxValue{0};
  engine::NonSerialized<int> m_MinValue{0};

  void SetTriggerdData(int id);
  void FillControllerData();
  void SetHeatMapController(engine::Ref<HeatMapGridController> controller);
  // The chosen map's id; empty when none is chosen.
  static std::string CurrentMapID();

  // Development tools: write this client's counts for both teams, read one team or both summed back.
  void InitDataBaseData();
  void GetBlueTeamHeatMapData();
  void GetRedTEamHeatMapData();
  void GetMapData();
  void OnHeatMapData(const std::optional<HeatMapCounts>& data);

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::function<void(const std::optional<HeatMapCounts>&)> ShowCallback();
};
