#pragma once

#include <string>
#include <vector>

#include "menus/upgrades/UpgradesController.h"

// The utility merge screen: utility upgrades only, timed by the owned utility process item. A pair that only a
// fuse recipe names shows "Unavailable": this screen could never claim a utility fuse.
class UtilitiesUpgradeController : public UpgradesController {
  ENGINE_TYPE(UtilitiesUpgradeController, "UtilitiesUpgradeController", UpgradesController)

 public:
  static constexpr const char* kFusingKey = "utilities_fusing_process";
  static constexpr const char* kUpgradingKey = "utilities_upgrading_process";

  UtilitiesUpgradeController() = default;
  UtilitiesUpgradeController(const UtilitiesUpgradeController&) = default;

  std::string GET_FUSING_PROCESS_DATA_KEY() const override { return kFusingKey; }
  std::string GET_UPGRADING_PROCESS_DATA_KEY() const override { return kUpgradingKey; }

 protected:
  ItemsHierarchy::ItemType Kind() const override { return ItemsHierarchy::ItemType::Utility; }
  std::vector<std::string> ProcessKeys() const override { return {kUpgradingKey}; }
  const char* PriceCurrency() const override { return "GM"; }
  bool OffersFuse() const override { return false; }
  std::vector<const LevelItemDataBase*> ProcessItems(
      const Tarnvale::DataManagement::MainCatalogue& catalogue) const override;
  const LevelItemDataBase* OwnedProcessItem(const Tarnvale::DataManagement::InventoryData& inventory) const override;
  bool OwnsProcessItem(const Tarnvale::DataManagement::InventoryData& inventory) const override {
    return !inventory.currentProcessUtilityID.empty();
  }
  bool SetupSpawnedCard(InventoryUIElementCore& card, const std::string& itemID) override;
};
