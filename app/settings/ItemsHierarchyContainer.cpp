/*
 * Writes the recipe list as JSON text and reads it back, leaving the three ids of each entry to
 * the conversions of ItemHierarchyIDs.
 */
#include "app/settings/ItemsHierarchyContainer.h"

#include <nlohmann/json.hpp>

#include "app/settings/LenientJson.h"

std::string ItemsHierarchyContainer::ToJson() const {
  nlohmann::ordered_json j = *this;
  return j.dump();
}

ItemsHierarchyContainer ItemsHierarchyContainer::FromJson(std::string_view json) {
  ItemsHierarchyContainer container;
  from_json(LenientJson::ParseObject(json), container);
  return container;
}

void to_json(nlohmann::ordered_json& j, const ItemsHierarchyContainer& container) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const ItemHierarchyIDs& ids : container.list) list.push_back(ids);
  j = nlohmann::ordered_json::object();
  j["list"] = std::move(list);
}

void from_json(const nlohmann::ordered_json& j, ItemsHierarchyContainer& container) {
  // Cleared before "list" is checked, so a reused container ends up empty rather than keeping its
  // old recipes.
  container.list.clear();
  const nlohmann::ordered_json* list = LenientJson::Member(j, "list");
  if (list == nullptr || !list->is_array()) return;
  for (const auto& entry : *list) {
    if (!entry.is_object()) continue;
    // An object that lacks some ids is still added, with those ids empty.
    container.list.push_back(entry.get<ItemHierarchyIDs>());
  }
}
