/*
 * Forwards registration and lookup of assets by name to the current Context's World, so a Context
 * must be current for each call and what one Context registers is looked up there.
 */
#include "engine/core/Resources.h"

#include "engine/core/Context.h"
#include "engine/core/detail/World.h"

namespace engine {

void Resources::RegisterFactory(std::string name, Factory factory) {
  Context::Current().World().RegisterAsset(std::move(name), std::move(factory));
}

bool Resources::Has(std::string_view name) { return Context::Current().World().HasAsset(name); }

std::vector<Object*> Resources::Find(std::string_view name) { return Context::Current().World().FindAssets(name); }

std::vector<Object*> Resources::FindAll(std::string_view folder) {
  return Context::Current().World().AllAssets(folder);
}

}  // namespace engine
