#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

// Object templates of the current Context. A builder fills a fresh root (named after the last part of the
// template's name) once, on first Get, in a dormant tree outside every scene: no callbacks run there, every
// object keeps its own active flag. Templates may be changed in memory; later copies see the change.
class Templates {
 public:
  using Builder = std::function<void(GameObject& root)>;

  static void Register(std::string name, Builder builder);
  static bool Has(std::string_view name);
  // The template's root; null (and an error log) when unknown or when its builder failed.
  static Ref<GameObject> Get(std::string_view name);
  // The template root's component of type T.
  template<class T>
  static Ref<T> Get(std::string_view name) {
    Ref<GameObject> root = Get(name);
    if (!root) return Ref<T>();
    return root->GetComponent<T>();
  }
};

}  // namespace engine
