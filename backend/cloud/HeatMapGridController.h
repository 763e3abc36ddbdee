#pragma once

#include <string>
#include <vector>

#include "backend/cloud/HeatMapGrid.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

// The heat-map cells of one map; a cell's id is its index in the list. Registers with the heat-map manager when
// enabled, so the manager must be awake first.
class HeatMapGridController : public engine::Behaviour {
  ENGINE_TYPE(HeatMapGridController, "HeatMapGridController", engine::Behaviour)

 public:
  HeatMapGridController() = default;
  HeatMapGridController(const HeatMapGridController&) = default;

  std::string mapName;
  std::vector<engine::Ref<HeatMapGridBase>> listOfGridCell;
  // The grid's area: its centre, cells per side and size.
  engine::Ref<engine::Transform> gridCenterTransform;
  int gridRes = 0;
  engine::Vector3 xyz_GridSize;

  void OnEnable() override;
};
