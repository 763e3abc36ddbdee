#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

namespace detail {
// Components of the loaded scenes (the persistent scene last), objects in creation order; stops when fn is true.
void ForEachSceneComponent(bool includeInactive, const std::function<bool(Component&)>& fn);
}  // namespace detail

// The first component of type T (class or interface) on an active object of a loaded scene.
template<class T>
Ref<T> FindObjectOfType(bool includeInactive = false) {
  Ref<T> found;
  detail::ForEachSceneComponent(includeInactive, [&](Component& c) {
    if (auto* t = dynamic_cast<T*>(&c)) {
      found = Ref<T>(t);
      return true;
    }
    return false;
  });
  return found;
}

template<class T>
std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false) {
  std::vector<Ref<T>> out;
  detail::ForEachSceneComponent(includeInactive, [&](Component& c) {
    if (auto* t = dynamic_cast<T*>(&c)) out.emplace_back(t);
    return false;
  });
  return out;
}

}  // namespace engine
