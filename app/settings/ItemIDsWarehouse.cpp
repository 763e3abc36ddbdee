/*
 * Derives the dotted ids and slash paths of an id tree from its segments and lists the leaves for
 * a drop-down. OnValidate has to run after a segment changes, because GetIDs copies the stored
 * FullID and Path and computes nothing.
 */
#include "app/settings/ItemIDsWarehouse.h"

#include "app/settings/FixedNameAsset.h"

namespace {

void Clear(ItemIDCategory& category) {
  category.FullID.clear();
  category.Path.clear();
  for (ItemIDCategory& child : category.Children) Clear(child);
}

void AppendChildren(ItemIDCategory& parent) {
  // Nodes below such a parent keep the empty strings that Clear gave them.
  if (!parent.HasChildren || parent.ID.empty()) return;
  for (ItemIDCategory& child : parent.Children) {
    // The parent's strings must be final before this point: root "a", child "b" and grandchild "c"
    // give "a.b.c" and "a/b/c".
    child.FullID = parent.FullID + "." + child.ID;
    child.Path = parent.Path + "/" + child.ID;
    AppendChildren(child);
  }
}

void CollectLeaves(const ItemIDCategory& category, std::vector<ItemIDsWarehouse::DropdownEntry>& out) {
  for (const ItemIDCategory& child : category.Children) CollectLeaves(child, out);
  if (!category.HasChildren) out.push_back({category.Path, category.FullID});
}

}  // namespace

engine::Ref<ItemIDsWarehouse> ItemIDsWarehouse::Instance() { return LoadFixedNameAsset(instance); }

std::vector<ItemIDsWarehouse::DropdownEntry> ItemIDsWarehouse::GetIDs() const {
  std::vector<DropdownEntry> out;
  CollectLeaves(RootID, out);
  return out;
}

void ItemIDsWarehouse::OnValidate() {
  Clear(RootID);
  RootID.FullID = RootID.ID;
  RootID.Path = RootID.ID;
  AppendChildren(RootID);
}
