/*
 * Hands this grid to the heat-map manager, which resets its counts to the listed cells; without a
 * manager nothing happens.
 */
#include "backend/cloud/HeatMapGridController.h"

#include "backend/cloud/HeatMapManager.h"

void HeatMapGridController::OnEnable() {
  const engine::Ref<HeatMapManager> manager = HeatMapManager::Instance();
  if (!manager) return;
  manager->SetHeatMapController(engine::Ref<HeatMapGridController>(this));
  manager->FillControllerData();
}
