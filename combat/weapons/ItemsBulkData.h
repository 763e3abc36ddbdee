#pragma once

#include "app/items/InventoryItemID.h"

// A loadout. Despite their names the three fields hold item ids, not indices.
struct ItemsBulkData {
  InventoryItemID item1Index;
  InventoryItemID item2Index;
  InventoryItemID utilityIndex;
};
