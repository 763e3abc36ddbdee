/*
 * Applies backend data to the weapon settings in memory. While enabled it listens to two
 * independent events: title data feeds the fuse hierarchy, and a fetched catalogue feeds each
 * weapon's shared settings. Neither handler waits for the other, so they may run in either order
 * and repeatedly.
 */
#include "backend/WeaponsDataHandler.h"

#include <exception>

#include "app/settings/InventoryItemsContainer.h"
#include "app/settings/ItemsHierarchy.h"
#include "app/settings/ItemsHierarchyContainer.h"
#include "app/settings/WeaponSharedSettings.h"
#include "combat/weapons/WeaponController.h"
#include "engine/core/Log.h"

using Tarnvale::DataManagement::Database;
using Tarnvale::DataManagement::MainCatalogue;

void WeaponsDataHandler::OnEnable() {
  PlayFabTitleManager::OnTitleDataDownloaded->Subscribe(this, &WeaponsDataHandler::OnTitleDataDownloaded);
  Database::OnGlobalResultFetched->Subscribe(this, &WeaponsDataHandler::OnCatalogueFetched);
}

void WeaponsDataHandler::OnDisable() {
  PlayFabTitleManager::OnTitleDataDownloaded->Unsubscribe(this, &WeaponsDataHandler::OnTitleDataDownloaded);
  Database::OnGlobalResultFetched->Unsubscribe(this, &WeaponsDataHandler::OnCatalogueFetched);
}

void WeaponsDataHandler::OnTitleDataDownloaded(const PlayFabTitleManager::TitleData& data) {
  const auto entry = data.find(kFuseTableKey);
  // Without the key the hierarchy stays as it was.
  if (entry == data.end()) return;
  try {
    // Parsing finishes before Setup is called, so text that fails to parse never reaches the
    // hierarchy.
    ItemsHierarchy::Instance()->Setup(ItemsHierarchyContainer::FromJson(entry->second));
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
  }
}

void WeaponsDataHandler::OnCatalogueFetched(const std::shared_ptr<Database>& database, bool) {
  // The event carries the base type; the cast gives null for other databases and for a null
  // pointer alike.
  const auto catalogue = std::dynamic_pointer_cast<MainCatalogue>(database);
  if (!catalogue) return;
  engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance();
  for (const auto& [itemID, record] : catalogue->weaponIDs) {
    engine::Ref<WeaponController> weapon = items->GetWeapon(std::string_view(itemID)).As<WeaponController>();
    // Catalogue ids with no matching weapon, or whose weapon has no shared settings, are skipped
    // and the rest still apply.
    if (weapon && weapon->SharedSettings) weapon->SharedSettings->FetchData(record);
  }
}
