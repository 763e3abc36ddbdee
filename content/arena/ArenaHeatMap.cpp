/*
 * Cuts the floor between the walls into a square grid of wall-high trigger boxes, one per heat map
 * id, and lists them in a single controller on their parent object. The ids follow the order of
 * the list, so a cell's id is also its index there. Sizes come from the arena's constants, so the
 * grid follows a change of the walls.
 */
#include <string>

#include "backend/cloud/HeatMapGrid.h"
#include "backend/cloud/HeatMapGridController.h"
#include "content/arena/ArenaParts.h"
#include "content/arena/ArenaScene.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

namespace content::arena {

void AddHeatMapGrid(engine::Transform& parent) {
  engine::Ref<engine::GameObject> holder = engine::GameObject::Create("HeatMapGrid");
  // Awake once its cells are listed: the grid hands them to the heat map when it is enabled.
  holder->SetActive(false);
  holder->transform().SetParent(parent, false);
  // Raised by half the wall height, 1.5, so cells at local height zero reach from the floor to the
  // top of the walls.
  holder->transform().SetLocalPosition({0.0f, kWallHeight * 0.5f, 0.0f});
  engine::Ref<HeatMapGridController> grid = holder->AddComponent<HeatMapGridController>();
  // Twice the distance from the centre to a wall's inner face: (15 - 1) * 2 = 28, so four columns
  // give cells 7 wide.
  const float inner = (kHalfSize - kWallThickness) * 2.0f;
  const float cell = inner / static_cast<float>(kHeatMapColumns);
  grid->mapName = "Arena";
  grid->gridCenterTransform = holder->transform();
  grid->gridRes = kHeatMapColumns;
  grid->xyz_GridSize = engine::Vector3(inner, kWallHeight, inner);
  // Only characters count: projectiles and every other trigger pass the cells by.
  const int cellLayer = CharactersOnlyLayer("HeatMap");
  for (int row = 0; row < kHeatMapColumns; ++row) {
    for (int column = 0; column < kHeatMapColumns; ++column) {
      // Row 1, column 2 gives 1 * 4 + 2 = 6, centred at x = -14 + 7 * 2.5 = 3.5 and z = -14 + 7 *
      // 1.5 = -3.5.
      const int id = row * kHeatMapColumns + column;
      engine::Ref<engine::GameObject> go = engine::GameObject::Create("HeatMapCell_" + std::to_string(id));
      go->transform().SetParent(holder->transform(), false);
      go->transform().SetLocalPosition(engine::Vector3(-inner * 0.5f + cell * (static_cast<float>(column) + 0.5f),
                                                       0.0f,
                                                       -inner * 0.5f + cell * (static_cast<float>(row) + 0.5f)));
      go->SetLayer(cellLayer);
      engine::Ref<engine::BoxCollider> box = go->AddComponent<engine::BoxCollider>();
      box->SetSize({cell, kWallHeight, cell});
      box->SetIsTrigger(true);
      engine::Ref<HeatMapGrid> heat = go->AddComponent<HeatMapGrid>();
      heat->SetHeatMapId(id);
      grid->listOfGridCell.push_back(engine::Ref<HeatMapGridBase>(heat));
    }
  }
  holder->SetActive(true);
}

}  // namespace content::arena
