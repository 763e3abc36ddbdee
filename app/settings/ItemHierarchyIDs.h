#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json_fwd.hpp>

// One merge recipe by item ids (two inputs and the result); the save record keeps its running upgrade and fuse
// processes in the same form.
struct ItemHierarchyIDs {
  std::string item1;
  std::string item2;
  std::string result;

  ItemHierarchyIDs() = default;
  ItemHierarchyIDs(std::string item1, std::string item2, std::string result)
      : item1(std::move(item1)), item2(std::move(item2)), result(std::move(result)) {}

  bool IsEmpty() const { return item1.empty() || item2.empty(); }
  bool ContainsItem(std::string_view itemID) const { return item1 == itemID || item2 == itemID; }
};

// JSON form {"item1":..,"item2":..,"result":..}; a missing or non-text member reads as empty.
void to_json(nlohmann::json& j, const ItemHierarchyIDs& ids);
void to_json(nlohmann::ordered_json& j, const ItemHierarchyIDs& ids);
void from_json(const nlohmann::json& j, ItemHierarchyIDs& ids);
void from_json(const nlohmann::ordered_json& j, ItemHierarchyIDs& ids);
