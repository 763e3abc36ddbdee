#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/SerializedBases.h"

// One segment of the id tree from which the authoring tool offers item ids.
class ItemIDCategory {
 public:
  std::string FullID;  // dotted id
  std::string Path;    // slash path
  std::string ID;      // this segment
  bool HasChildren = false;
  std::vector<ItemIDCategory> Children;

  // The tool hides the children list of a leaf.
  bool HideListCheck() const { return !HasChildren; }
};

// Authoring aid: the tree of known item ids. The game does not read it at run time.
class ItemIDsWarehouse : public toolkit::SerializedAsset {
  ENGINE_TYPE(ItemIDsWarehouse, "ItemIDsWarehouse", toolkit::SerializedAsset)

 public:
  // One drop-down entry: shown text and picked value.
  struct DropdownEntry {
    std::string Text;
    std::string Value;
  };

  static constexpr std::string_view FILE_NAME = "ItemIDsWarehouse";
  static constexpr std::string_view MENU_NAME = "Inventory";

  ItemIDsWarehouse() = default;

  ItemIDCategory RootID;

  static engine::Ref<ItemIDsWarehouse> Instance();

  // Every leaf (HasChildren off), depth first with children before their parent: text Path, value FullID.
  std::vector<DropdownEntry> GetIDs() const;
  // Rebuilds FullID and Path of the whole tree from the segments.
  void OnValidate();

 private:
  inline static engine::PerContext<engine::Ref<ItemIDsWarehouse>> instance;
};
