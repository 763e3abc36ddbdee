/*
 * Forwards template registration and lookup to the current Context's World; Get wraps the World's
 * pointer in a Ref, so templates are reached per Context.
 */
#include "engine/core/Templates.h"

#include "engine/core/Context.h"
#include "engine/core/detail/World.h"

namespace engine {

void Templates::Register(std::string name, Builder builder) {
  Context::Current().World().RegisterTemplate(std::move(name), std::move(builder));
}

bool Templates::Has(std::string_view name) { return Context::Current().World().HasTemplate(name); }

Ref<GameObject> Templates::Get(std::string_view name) {
  return Ref<GameObject>(Context::Current().World().GetTemplate(name));
}

}  // namespace engine
