#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json_fwd.hpp>

// The catalog id of an item: how the save record and the settings containers name it.
//
// Equality is deliberately not reflexive for empty ids: two ids match only when both texts are non-empty and identical
// (ordinal). An empty id would never be found again in a hashed or ordered container and would pile up there, so
// containers keyed by ids refuse empty ones (IsValidKey).
struct InventoryItemID {
  std::string itemID;

  InventoryItemID() = default;
  explicit InventoryItemID(std::string id) : itemID(std::move(id)) {}
  explicit InventoryItemID(const char* id) : itemID(id != nullptr ? id : "") {}

  bool Equals(const InventoryItemID& other) const { return !itemID.empty() && itemID == other.itemID; }
  // An id is never equal to a plain text.
  template<class T>
  bool Equals(const T&) const requires(!std::is_same_v<T, InventoryItemID>) {
    return false;
  }
  std::size_t GetHashCode() const { return std::hash<std::string>{}(itemID); }
  const std::string& ToString() const { return itemID; }

  bool IsEmpty() const { return itemID.empty(); }

  friend bool operator==(const InventoryItemID& a, const InventoryItemID& b) { return a.Equals(b); }
};

// Hash for unordered containers; empty ids must be refused before insertion (see IsValidKey).
struct InventoryItemIDHash {
  std::size_t operator()(const InventoryItemID& id) const { return id.GetHashCode(); }
};

// Whether an id may serve as a key of a hashed or ordered container.
inline bool IsValidKey(const InventoryItemID& id) { return !id.IsEmpty(); }

template<>
struct std::hash<InventoryItemID> {
  std::size_t operator()(const InventoryItemID& id) const { return id.GetHashCode(); }
};

// JSON form: {"itemID":"..."}; a missing or non-text value reads as empty.
void to_json(nlohmann::json& j, const InventoryItemID& id);
void to_json(nlohmann::ordered_json& j, const InventoryItemID& id);
template<class Json>
void from_json(const Json& j, InventoryItemID& id) {
  id.itemID.clear();
  if (!j.is_object()) return;
  auto it = j.find("itemID");
  if (it != j.end() && it->is_string()) id.itemID = it->template get<std::string>();
}
