#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/settings/ItemHierarchyIDs.h"

// The weapon fuse recipes by id, in the form of the title-data value "weapons_fuse_table":
// {"list":[{"item1":..,"item2":..,"result":..},...]}.
class ItemsHierarchyContainer {
 public:
  std::vector<ItemHierarchyIDs> list;

  std::string ToJson() const;
  // An absent or mistyped "list" reads as empty and non-object entries are skipped; text that is not a JSON
  // object throws std::invalid_argument.
  static ItemsHierarchyContainer FromJson(std::string_view json);
};

void to_json(nlohmann::ordered_json& j, const ItemsHierarchyContainer& container);
void from_json(const nlohmann::ordered_json& j, ItemsHierarchyContainer& container);
