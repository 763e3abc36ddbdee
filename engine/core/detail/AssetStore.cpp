/*
 * Holds a list of named factories and turns an entry into an object the first time a lookup
 * reaches it. Find and All select entries by name or folder and pass each one to Materialize,
 * which remembers success and failure alike, so a factory is not retried after failing. Names need
 * not be unique: entries sharing one are all returned.
 */
#include "engine/core/detail/AssetStore.h"

#include <algorithm>
#include <exception>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/detail/Names.h"

namespace engine::detail {

void AssetStore::Register(std::string name, Resources::Factory factory) {
  Entry e;
  e.name = std::move(name);
  e.factory = std::move(factory);
  entries_.push_back(std::move(e));
}

bool AssetStore::Has(std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.name == name; });
}

Object* AssetStore::Materialize(Entry& entry) {
  // An asset that has been ended is not made again; its entry yields null from then on.
  if (entry.asset) return entry.asset->IsAlive() ? entry.asset.get() : nullptr;
  if (entry.failed || !entry.factory) return nullptr;
  // The factory may load other assets; the entry is looked up again afterwards.
  const std::string name = entry.name;
  // Run from a copy, because a Register call inside the factory can reallocate entries_ and move
  // the entry away.
  const Resources::Factory factory = entry.factory;
  // Register only appends, so the index still fits after growth where the reference may not.
  const std::size_t index = static_cast<std::size_t>(&entry - entries_.data());
  std::unique_ptr<Object> made;
  try {
    made = factory();
    if (made) {
      made->SetName(LastSegment(name));
      // Inside the try block, so an exception thrown here discards the object and marks the entry
      // as failed.
      if (auto* asset = dynamic_cast<Asset*>(made.get())) asset->OnAfterDeserialize();
    }
  } catch (const std::exception& e) {
    Log::Exception(e);
    made.reset();
  }
  Entry& e = entries_[index];
  if (!made) {
    e.failed = true;
    return nullptr;
  }
  e.asset = std::move(made);
  return e.asset.get();
}

std::vector<Object*> AssetStore::Find(std::string_view name) {
  std::vector<Object*> out;
  // Indexed, with the size read again each round, because Materialize may add entries and
  // invalidate iterators.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].name != name) continue;
    if (Object* o = Materialize(entries_[i])) out.push_back(o);
  }
  return out;
}

std::vector<Object*> AssetStore::All(std::string_view folder) {
  std::vector<Object*> out;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::string& n = entries_[i].name;
    // The slash test keeps to whole path parts: "UI" takes "UI" and "UI/Button" but not
    // "UIExtra/Button". An empty folder takes everything.
    const bool inFolder = folder.empty() || n == folder ||
                          (n.size() > folder.size() && n.compare(0, folder.size(), folder) == 0 &&
                           n[folder.size()] == '/');
    if (!inFolder) continue;
    if (Object* o = Materialize(entries_[i])) out.push_back(o);
  }
  return out;
}

bool AssetStore::IsRegistered(const Object& obj) const {
  // Compares addresses, so a copy of a registered asset does not count.
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.asset.get() == &obj; });
}

}  // namespace engine::detail
