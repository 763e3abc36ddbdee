/*
 * Keeps a list of named builders and turns one into an object tree when Get first asks for it;
 * later calls return the same root for as long as its life token holds. The tree is made while the
 * dormant scene is the build target. A failure is remembered, so the builder is not run again
 * until Register replaces it.
 */
#include "engine/core/detail/TemplateStore.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/detail/Graveyard.h"
#include "engine/core/detail/Hierarchy.h"
#include "engine/core/detail/Names.h"

namespace engine::detail {

void TemplateStore::Register(std::string name, Templates::Builder builder) {
  for (auto& e : entries_) {
    if (e.name != name) continue;
    // The token is tested before the pointer is used, since a root destroyed elsewhere would leave
    // e.root dangling.
    if (e.root != nullptr && !e.life.expired()) graveyard_.DestroyObjects(std::span(&e.root, 1), false);
    e.builder = std::move(builder);
    e.root = nullptr;
    e.life.reset();
    e.failed = false;
    return;
  }
  Entry e;
  e.name = std::move(name);
  e.builder = std::move(builder);
  entries_.push_back(std::move(e));
}

bool TemplateStore::Has(std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.name == name; });
}

GameObject* TemplateStore::Get(std::string_view name) {
  std::size_t index = entries_.size();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].name == name) {
      index = i;
      break;
    }
  }
  if (index == entries_.size()) {
    Log::Error("Template '{0}' is not registered", name);
    return nullptr;
  }
  {
    Entry& e = entries_[index];
    if (e.root != nullptr && !e.life.expired()) return e.root;
    if (e.failed) return nullptr;
    if (e.building) {
      Log::Error("Template '{0}' needs itself while it is being built", name);
      return nullptr;
    }
    e.building = true;
  }
  // Copied, because the builder may register templates, which can reallocate entries_ or replace
  // this very builder while it runs.
  const Templates::Builder builder = entries_[index].builder;
  hierarchy_.PushBuildTarget(hierarchy_.Dormant());
  Ref<GameObject> root = GameObject::Create(LastSegment(name));
  bool ok = true;
  try {
    if (builder) builder(*root);
  } catch (const std::exception& e) {
    Log::Exception(e);
    ok = false;
  } catch (...) {
    Log::Error("Unknown exception while building template '{0}'", name);
    ok = false;
  }
  hierarchy_.PopBuildTarget();
  // The builder may have registered templates: index again.
  Entry& e = entries_[index];
  e.building = false;
  // An empty root counts as a failure even when the builder returned normally.
  if (!ok || !root) {
    if (GameObject* made = root.TryGet()) graveyard_.DestroyObjects(std::span(&made, 1), false);
    e.failed = true;
    return nullptr;
  }
  e.root = root.TryGet();
  e.life = e.root->LifeToken();
  return e.root;
}

bool TemplateStore::IsRoot(const GameObject& go) const {
  // The token check rules out a newer object that happens to sit at the address of a destroyed
  // root.
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const auto& e) { return e.root == &go && !e.life.expired(); });
}

}  // namespace engine::detail
