/*
 * Forwards requests to the World found from the object itself, not from the current Context.
 * DestroyImmediate and DontDestroyOnLoad also make the object's own Context current while they
 * work.
 */
#include "engine/core/Destroy.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/detail/World.h"

namespace engine {

void Destroy(Object* obj, float delay) {
  if (obj == nullptr || !obj->IsAlive()) return;
  detail::WorldOf(*obj).RequestDestroy(*obj, delay);
}

void DestroyImmediate(Object* obj) {
  if (obj == nullptr || !obj->IsAlive()) return;
  Context::Scope scope(obj->OwnerContext());
  detail::WorldOf(*obj).DestroyNow(*obj);
}

void DontDestroyOnLoad(Object* obj) {
  if (obj == nullptr || !obj->IsAlive()) return;
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (go == nullptr) {
    if (auto* c = dynamic_cast<Component*>(obj)) go = &c->gameObject();
  }
  // An Object that is neither a GameObject nor a Component has nothing to move.
  if (go == nullptr) return;
  Context::Scope scope(obj->OwnerContext());
  detail::WorldOf(*obj).MoveToPersistent(*go);
}

}  // namespace engine
