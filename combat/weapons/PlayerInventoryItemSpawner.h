#pragma once

#include "app/items/InventoryItem.h"
#include "app/ordering/OrderableBehaviour.h"
#include "combat/weapons/ISkinSource.h"
#include "combat/weapons/ItemsBulkData.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"

class PlayerInventoryController;
class PlayerSkinAttributes;

// Turns a loadout into weapon and utility objects under the current skin's sockets and hands them to the inventory;
// respawns them on every new skin.
class PlayerInventoryItemSpawner : public OrderableBehaviour {
  ENGINE_TYPE(PlayerInventoryItemSpawner, "Tarnvale.Gameplay.PlayerInventoryItemSpawner", OrderableBehaviour)

 public:
  PlayerInventoryItemSpawner() = default;

  // Set in the template.
  engine::Ref<ISkinSource> skinController;
  engine::Ref<PlayerInventoryController> inventoryController;
  // A new skin respawns the cached external loadout instead of the local player's saved one.
  bool UseExternalItemFetching = false;

  engine::NonSerialized<engine::Ref<InventoryItem>> currentItem1;
  engine::NonSerialized<engine::Ref<InventoryItem>> currentItem2;
  engine::NonSerialized<engine::Ref<InventoryItem>> currentUtility;
  ItemsBulkData cachedExternalItemsData;

  // By catalogue indexes into the container's weapons and utilities lists; caches the loadout and spawns it.
  void EXTERNAL_SpawnItemsOnPlayer(int item1, int item2, int utility);
  void EXTERNAL_SpawnItemsOnPlayer(const ItemsBulkData& data);
  // As above, caching only.
  void EXTERNAL_CacheItemIndices(int item1, int item2, int utility);
  void EXTERNAL_CacheItemIndices(const ItemsBulkData& data);
  // A loadout by ids on the current skin.
  void SpawnItemsOnPlayer(const ItemsBulkData& data);
  // The given templates on the given skin; replaces the last spawned items and equips slot 0.
  void SpawnItemsOnPlayer(const engine::Ref<PlayerSkinAttributes>& skinAttributes, const engine::Ref<InventoryItem>& item1,
                          const engine::Ref<InventoryItem>& item2, const engine::Ref<InventoryItem>& utility);

  void OrderedAwake() override;
  void OrderedOnDestroy() override;

 private:
  void SkinController_OnSkinChanged(engine::Ref<PlayerSkinAttributes> skin);
};
