/*
 * Fits the shared merge screen to weapons by answering its lookups from the weapon entries of the
 * catalogue and the inventory. While enabled it also listens to both loadout slots in SaveData,
 * and a change there starts a one-frame wait that puts the fixed cards back to "Timer". Disabling
 * ends the subscriptions and then the wait.
 */
#include "menus/upgrades/WeaponsUpgradeFuseController.h"

#include "app/save/SaveData.h"
#include "menus/inventory/UIWeaponsInventoryManager.h"

void WeaponsUpgradeFuseController::OnEnable() {
  UpgradesController::OnEnable();
  SaveData::OnItem1IDChange->Subscribe(this, &WeaponsUpgradeFuseController::OnItemIDChanged);
  SaveData::OnItem2IDChange->Subscribe(this, &WeaponsUpgradeFuseController::OnItemIDChanged);
}

void WeaponsUpgradeFuseController::OnDisable() {
  UpgradesController::OnDisable();
  SaveData::OnItem1IDChange->Unsubscribe(this, &WeaponsUpgradeFuseController::OnItemIDChanged);
  SaveData::OnItem2IDChange->Unsubscribe(this, &WeaponsUpgradeFuseController::OnItemIDChanged);
  // The handlers are already gone here, so no new wait can start after this one is destroyed and
  // touch the cards of a disabled screen.
  if (*m_TimerAgain) (*m_TimerAgain)->Destroy();
  m_TimerAgain = nullptr;
}

// Every weapon card recomputes its state on a loadout change, the fixed ones too; they show "Timer" again a frame
// later.
void WeaponsUpgradeFuseController::OnItemIDChanged(InventoryItemID) {
  // A second change within the same frame replaces the pending wait, so the cards are reset once,
  // a frame after the latest change.
  if (*m_TimerAgain) (*m_TimerAgain)->Destroy();
  const engine::Ref<WeaponsUpgradeFuseController> self(this);
  m_TimerAgain = HalvernTools::SequenceBuilder::Sequence()
                     ->WaitForFrames(1)
                     ->Append([self] {
                       // The screen may be destroyed before the frame has passed, so the reference
                       // is resolved only now.
                       if (WeaponsUpgradeFuseController* screen = self.TryGet()) screen->SetSpawnedCardsState("Timer");
                     })
                     ->Run();
}

std::vector<const LevelItemDataBase*> WeaponsUpgradeFuseController::ProcessItems(
    const Tarnvale::DataManagement::MainCatalogue& catalogue) const {
  std::vector<const LevelItemDataBase*> items;
  for (const auto& [id, item] : catalogue.processWeaponIDs) items.push_back(&item);
  return items;
}

const LevelItemDataBase* WeaponsUpgradeFuseController::OwnedProcessItem(
    const Tarnvale::DataManagement::InventoryData& inventory) const {
  return inventory.ProcessWeaponData();
}

bool WeaponsUpgradeFuseController::SetupSpawnedCard(InventoryUIElementCore& card, const std::string& itemID) {
  const auto catalogue = InventoryCaches::Catalogue();
  auto* weapon = dynamic_cast<UI_WeaponEntryAttributes*>(&card);
  if (!catalogue || weapon == nullptr) return false;
  auto record = catalogue->weaponIDs.find(itemID);
  if (record == catalogue->weaponIDs.end()) return false;
  weapon->Setup(record->second);
  return true;
}

void WeaponsUpgradeFuseController::OnProcessStateFound(const std::string& state, bool) {
  OnFuseStatChange->Invoke(state);
}
