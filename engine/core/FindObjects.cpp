/*
 * Offers the components of the current Context's scene objects to the callback; a true result
 * leaves the component loop and is passed on to end the object walk.
 */
#include "engine/core/FindObjects.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/detail/World.h"

namespace engine::detail {

void ForEachSceneComponent(bool includeInactive, const std::function<bool(Component&)>& fn) {
  Context::Current().World().ForEachSceneObject(includeInactive, [&](GameObject& go) {
    for (int i = 0; i < go.componentCount(); ++i) {
      Component* c = go.GetComponentAt(i).TryGet();
      if (c != nullptr && fn(*c)) return true;
    }
    return false;
  });
}

}  // namespace engine::detail
