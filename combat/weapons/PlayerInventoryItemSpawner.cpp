/*
 * Resolves a loadout to item templates through the InventoryItemsContainer, instantiates copies
 * under the current skin's sockets and hands them to the inventory. Loadouts arrive as list
 * indexes or as ids; indexes become ids first, so the cache and the saved loadout share one form.
 * A skin change runs the same path again, from the cache or from GameSharedData. Every spawning
 * call ends in the last SpawnItemsOnPlayer, which replaces the earlier copies.
 */
#include "combat/weapons/PlayerInventoryItemSpawner.h"

#include "app/settings/InventoryItemsContainer.h"
#include "app/shared/GameSharedData.h"
#include "combat/weapons/IItemSockets.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "engine/core/Destroy.h"
#include "engine/core/Instantiate.h"

namespace {

InventoryItemID IdOf(const engine::Ref<InventoryItem>& item) {
  if (const InventoryItem* i = item.TryGet()) return i->ID;
  return InventoryItemID();
}

// With no container the ids stay as ItemsBulkData makes them; a lookup that finds nothing gives a
// default InventoryItemID.
ItemsBulkData FromIndices(int item1, int item2, int utility) {
  ItemsBulkData data;
  if (engine::Ref<InventoryItemsContainer> container = InventoryItemsContainer::Instance()) {
    data.item1Index = IdOf(container->GetWeapon(item1));
    data.item2Index = IdOf(container->GetWeapon(item2));
    data.utilityIndex = IdOf(container->GetUtility(utility));
  }
  return data;
}

engine::Ref<InventoryItem> SpawnUnder(const engine::Ref<InventoryItem>& itemTemplate,
                                      const engine::Ref<engine::Transform>& socket) {
  if (!itemTemplate) return nullptr;
  return engine::Instantiate(itemTemplate, socket);
}

}  // namespace

void PlayerInventoryItemSpawner::OrderedAwake() {
  skinController->SkinChanged().Subscribe(this, &PlayerInventoryItemSpawner::SkinController_OnSkinChanged);
}

void PlayerInventoryItemSpawner::OrderedOnDestroy() {
  // The skin source may be destroyed before this object, so the handle is tried here instead of
  // being dereferenced as in OrderedAwake.
  if (ISkinSource* skins = skinController.TryGet()) {
    skins->SkinChanged().Unsubscribe(this, &PlayerInventoryItemSpawner::SkinController_OnSkinChanged);
  }
}

void PlayerInventoryItemSpawner::SkinController_OnSkinChanged(engine::Ref<PlayerSkinAttributes> /*skin*/) {
  // Returns early so that the saved loadout does not replace one that was handed in from outside.
  if (UseExternalItemFetching) {
    SpawnItemsOnPlayer(cachedExternalItemsData);
    return;
  }
  ItemsBulkData saved;
  saved.item1Index = GameSharedData::slot1ID();
  saved.item2Index = GameSharedData::slot2ID();
  saved.utilityIndex = GameSharedData::utilityID();
  SpawnItemsOnPlayer(saved);
}

void PlayerInventoryItemSpawner::EXTERNAL_SpawnItemsOnPlayer(int item1, int item2, int utility) {
  cachedExternalItemsData = FromIndices(item1, item2, utility);
  SpawnItemsOnPlayer(cachedExternalItemsData);
}

void PlayerInventoryItemSpawner::EXTERNAL_SpawnItemsOnPlayer(const ItemsBulkData& data) {
  cachedExternalItemsData = data;
  SpawnItemsOnPlayer(cachedExternalItemsData);
}

void PlayerInventoryItemSpawner::EXTERNAL_CacheItemIndices(int item1, int item2, int utility) {
  // Nothing appears until the next skin change, and then only with UseExternalItemFetching set;
  // without it the saved loadout is spawned.
  cachedExternalItemsData = FromIndices(item1, item2, utility);
}

void PlayerInventoryItemSpawner::EXTERNAL_CacheItemIndices(const ItemsBulkData& data) { cachedExternalItemsData = data; }

void PlayerInventoryItemSpawner::SpawnItemsOnPlayer(const ItemsBulkData& data) {
  engine::Ref<InventoryItem> item1;
  engine::Ref<InventoryItem> item2;
  engine::Ref<InventoryItem> utility;
  if (engine::Ref<InventoryItemsContainer> container = InventoryItemsContainer::Instance()) {
    item1 = container->GetWeapon(data.item1Index);
    item2 = container->GetWeapon(data.item2Index);
    utility = container->GetUtility(data.utilityIndex);
  }
  SpawnItemsOnPlayer(skinController->GetCurrentSkin(), item1, item2, utility);
}

void PlayerInventoryItemSpawner::SpawnItemsOnPlayer(const engine::Ref<PlayerSkinAttributes>& skinAttributes,
                                                    const engine::Ref<InventoryItem>& item1,
                                                    const engine::Ref<InventoryItem>& item2,
                                                    const engine::Ref<InventoryItem>& utility) {
  // The old copies go first, since the assignments below overwrite the handles to them. A handle
  // that is none, as on the first spawn, is skipped.
  for (engine::Ref<InventoryItem>* spawned : {&*currentItem1, &*currentItem2, &*currentUtility}) {
    if (InventoryItem* item = spawned->TryGet()) engine::Destroy(item->gameObject());
  }
  // Without a skin there are no sockets to hold the copies: the character gets no items.
  auto* skin = dynamic_cast<IItemSockets*>(skinAttributes.TryGetObject());
  *currentItem1 = skin != nullptr ? SpawnUnder(item1, skin->Item1Socket()) : nullptr;
  *currentItem2 = skin != nullptr ? SpawnUnder(item2, skin->Item2Socket()) : nullptr;
  *currentUtility = skin != nullptr ? SpawnUnder(utility, skin->UtilitySocket()) : nullptr;

  PlayerInventoryController& inventory = *inventoryController;
  // The destroyed items must not be unequipped by the next Equip.
  inventory.ResetFlags();
  // Has to come before Equip, which picks its item out of the slots by index.
  inventory.SetItems(*currentItem1, *currentItem2, *currentUtility);
  // If slot 0 is empty, for instance because there is no skin, Equip changes nothing and the
  // active index stays at the -1 set by ResetFlags.
  inventory.Equip(0);
}
