/*
 * Writes an item id as a one-field JSON object, for plain and insertion-ordered documents alike.
 */
#include "app/items/InventoryItemID.h"

#include <nlohmann/json.hpp>

void to_json(nlohmann::json& j, const InventoryItemID& id) { j = nlohmann::json{{"itemID", id.itemID}}; }

void to_json(nlohmann::ordered_json& j, const InventoryItemID& id) {
  j = nlohmann::ordered_json{{"itemID", id.itemID}};
}
