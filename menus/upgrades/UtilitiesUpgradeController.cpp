/*
 * Answers the shared merge screen's questions for utilities: which process items exist, which one
 * the player owns, and how a spawned card gets its content.
 */
#include "menus/upgrades/UtilitiesUpgradeController.h"

#include "menus/inventory/InventoryCaches.h"
#include "menus/inventory/UIUtilitiesInventoryManager.h"

std::vector<const LevelItemDataBase*> UtilitiesUpgradeController::ProcessItems(
    const Tarnvale::DataManagement::MainCatalogue& catalogue) const {
  std::vector<const LevelItemDataBase*> items;
  // The base picks from this list at level - 1, so the map's order matters: a level 1 pair gets
  // the first entry. The pointers lead into the catalogue and hold only while it does.
  for (const auto& [id, item] : catalogue.processUtilityIDs) items.push_back(&item);
  return items;
}

const LevelItemDataBase* UtilitiesUpgradeController::OwnedProcessItem(
    const Tarnvale::DataManagement::InventoryData& inventory) const {
  return inventory.ProcessUtilityData();
}

bool UtilitiesUpgradeController::SetupSpawnedCard(InventoryUIElementCore& card, const std::string& itemID) {
  const auto catalogue = InventoryCaches::Catalogue();
  auto* utility = dynamic_cast<UI_UtilityEntryAttributes*>(&card);
  if (!catalogue || utility == nullptr) return false;
  auto record = catalogue->utilityIDs.find(itemID);
  if (record == catalogue->utilityIDs.end()) return false;
  utility->Setup(record->second);
  return true;
}
