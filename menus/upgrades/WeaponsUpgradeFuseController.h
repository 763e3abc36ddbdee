/*
 * Declares the weapon form of the merge screen, which fills in the base's hooks while the base
 * runs the process itself. It works with two records, one for a fuse and one for an upgrade, and
 * passes the states found for them on to its own event. The state it adds is the pending card
 * reset, started by a loadout change and dropped when the screen is disabled.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/items/InventoryItemID.h"
#include "engine/core/Event.h"
#include "engine/core/PerContext.h"
#include "menus/upgrades/UpgradesController.h"
#include "toolkit/routines/SequenceBuilder.h"

// The weapon merge screen: weapon upgrades and fuses, each under its own record key, timed by the owned weapon
// process item.
class WeaponsUpgradeFuseController : public UpgradesController, public WeaponsUpgradeFuseEvents {
  ENGINE_TYPE(WeaponsUpgradeFuseController, "WeaponsUpgradeFuseController", UpgradesController)

 public:
  static constexpr const char* kFusingKey = "weapons_fusing_process";
  static constexpr const char* kUpgradingKey = "weapons_upgrading_process";

  WeaponsUpgradeFuseController() = default;
  WeaponsUpgradeFuseController(const WeaponsUpgradeFuseController&) = default;

  std::string GET_FUSING_PROCESS_DATA_KEY() const override { return kFusingKey; }
  std::string GET_UPGRADING_PROCESS_DATA_KEY() const override { return kUpgradingKey; }

  void OnEnable() override;
  void OnDisable() override;
  void OnItemIDChanged(InventoryItemID id);

 protected:
  ItemsHierarchy::ItemType Kind() const override { return ItemsHierarchy::ItemType::Weapon; }
  // The fuse key is listed beside the upgrade key because the inherited OffersFuse stays true: a
  // fuse started here must also be found and claimed here.
  std::vector<std::string> ProcessKeys() const override { return {kFusingKey, kUpgradingKey}; }
  const char* PriceCurrency() const override { return "CN"; }
  std::vector<const LevelItemDataBase*> ProcessItems(
      const Tarnvale::DataManagement::MainCatalogue& catalogue) const override;
  const LevelItemDataBase* OwnedProcessItem(const Tarnvale::DataManagement::InventoryData& inventory) const override;
  bool OwnsProcessItem(const Tarnvale::DataManagement::InventoryData& inventory) const override {
    return !inventory.currentProcessWeaponID.empty();
  }
  bool SetupSpawnedCard(InventoryUIElementCore& card, const std::string& itemID) override;
  void OnProcessStateFound(const std::string& state, bool timerEntered) override;

 private:
  // The wait started by the latest loadout change, null before the first one and after OnDisable.
  // It is not cleared when the wait runs out, so a non-null value doesn't mean that a reset is
  // still pending.
  engine::NonSerialized<std::shared_ptr<HalvernTools::SequenceBuilder>> m_TimerAgain;
};
