/*
 * Counts entries into grid cells and reads stored counts back for display. While enabled it
 * listens to the cells' trigger event, raises the local count and passes the entry to the
 * database. Local counts exist just for cells of the registered grid, so a grid must be set before
 * entries are counted. The read methods share one callback, which stores the answer with its
 * lowest and highest count.
 */
#include "backend/cloud/HeatMapManager.h"

#include <algorithm>

#include "backend/cloud/FirebaseDatabaseController.h"
#include "engine/core/Log.h"

void HeatMapManager::OnEnable() { HeatMapGridBase::OnTriggerEnterEvent->Subscribe(this, &HeatMapManager::SetTriggerdData); }

void HeatMapManager::OnDisable() {
  HeatMapGridBase::OnTriggerEnterEvent->Unsubscribe(this, &HeatMapManager::SetTriggerdData);
}

std::string HeatMapManager::CurrentMapID() {
  // The chooser may be unset, and calling an empty std::function throws, so it is tested first.
  const std::function<engine::Ref<MapDataContainer>()>& chosen = *ChosenMap;
  const engine::Ref<MapDataContainer> map = chosen ? chosen() : engine::Ref<MapDataContainer>();
  return map ? map->mapID : std::string();
}

void HeatMapManager::SetTriggerdData(int id) {
  auto cell = HeatMapData->find(id);
  // No grid, or a cell the grid does not list: nothing is sent.
  if (cell == HeatMapData->end()) return;
  // Counted before the checks below, so an entry that can't be sent still shows in the local
  // counts.
  cell->second += 1;
  const std::string map = CurrentMapID();
  const std::string team = HeatMapGridBase::LocalTeamName();
  const engine::Ref<FirebaseDatabaseController> database = FirebaseDatabaseController::Instance();
  if (map.empty() || team.empty() || !database) {
    engine::Log::Warning("No map, team or database for the heat map; the cell {0} is counted here only", id);
    return;
  }
  // Passes 1 for this single entry, not the running total in the local map.
  database->UpdataHeatMapData(map, team, id, 1);
}

// Starts from an empty map, so earlier counts are dropped and without a grid the result is empty.
// Null cells are skipped, and cells sharing an id share one entry.
void HeatMapManager::FillControllerData() {
  HeatMapCounts counts;
  if (const engine::Ref<HeatMapGridController> grid = *m_HeatMapController) {
    for (const engine::Ref<HeatMapGridBase>& c : grid->listOfGridCell) {
      if (c) counts[c->GetHeatMapId()] = 0;
    }
  }
  *HeatMapData = std::move(counts);
}

void HeatMapManager::SetHeatMapController(engine::Ref<HeatMapGridController> controller) {
  *m_HeatMapController = std::move(controller);
  // The controller must be stored first, because the refill reads it from the field.
  FillControllerData();
}

void HeatMapManager::InitDataBaseData() {
  const engine::Ref<FirebaseDatabaseController> database = FirebaseDatabaseController::Instance();
  if (!database) return;
  for (const char* team : {"Blue", "Red"}) database->IntiHeatMapData(CurrentMapID(), team, *HeatMapData);
}

std::function<void(const std::optional<HeatMapManager::HeatMapCounts>&)> HeatMapManager::ShowCallback() {
  const engine::Ref<HeatMapManager> self(this);
  // Reads answer on the main thread, so the display counts are written there.
  return [self](const std::optional<HeatMapCounts>& data) {
    // The answer may come after the request has returned, so the manager is looked up again here
    // and the data dropped if there is none.
    if (HeatMapManager* manager = self.TryGet()) manager->OnHeatMapData(data);
  };
}

void HeatMapManager::GetBlueTeamHeatMapData() {
  if (const auto database = FirebaseDatabaseController::Instance()) {
    database->GetMapHeatData(CurrentMapID(), "Blue", ShowCallback());
  }
}

void HeatMapManager::GetRedTEamHeatMapData() {
  if (const auto database = FirebaseDatabaseController::Instance()) {
    database->GetMapHeatData(CurrentMapID(), "Red", ShowCallback());
  }
}

void HeatMapManager::GetMapData() {
  if (const auto database = FirebaseDatabaseController::Instance()) {
    database->GetMapHeatData(CurrentMapID(), ShowCallback());
  }
}

void HeatMapManager::OnHeatMapData(const std::optional<HeatMapCounts>& data) {
  // A failed or empty answer keeps the previous display. The emptiness test also protects the
  // dereferences below, since minmax_element returns the end iterator for an empty range.
  if (!data || data->empty()) return;
  *ShowHeatMapData = *data;
  // Compares counts, not cell ids: {0: 4, 1: 0, 2: 9} gives a minimum of 0 and a maximum of 9.
  const auto [low, high] = std::minmax_element(data->begin(), data->end(),
                                               [](const auto& a, const auto& b) { return a.second < b.second; });
  *m_MinValue = low->second;
  *m_MaxValue = high->second;
}
