#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

// Built-in assets of the current Context, by name ("ScenesData/ScenesDataScriptables", "Localization Resource").
// An asset is made on first load from its registered factory; its object name is the last part of its name.
class Resources {
 public:
  using Factory = std::function<std::unique_ptr<Object>()>;

  // Registers an asset of type T made from its defaults, then `setup`.
  template<class T>
  static void Register(std::string name, std::function<void(T&)> setup = {}) {
    static_assert(std::is_base_of_v<Object, T>, "Resources: assets are engine objects");
    RegisterFactory(std::move(name), [setup = std::move(setup)]() -> std::unique_ptr<Object> {
      auto asset = std::make_unique<T>();
      if (setup) setup(*asset);
      return asset;
    });
  }
  static void RegisterFactory(std::string name, Factory factory);

  // The first asset of that name that is a T; null when there is none (nothing is cached for a miss).
  template<class T>
  static Ref<T> Load(std::string_view name) {
    for (Object* o : Find(name)) {
      if (auto* t = dynamic_cast<T*>(o)) return Ref<T>(t);
    }
    return Ref<T>();
  }
  // Every asset that is a T, in registration order; a folder ("Sounds") limits it to names below it.
  template<class T>
  static std::vector<Ref<T>> LoadAll(std::string_view folder = "") {
    std::vector<Ref<T>> out;
    for (Object* o : FindAll(folder)) {
      if (auto* t = dynamic_cast<T*>(o)) out.emplace_back(t);
    }
    return out;
  }
  static bool Has(std::string_view name);

 private:
  static std::vector<Object*> Find(std::string_view name);
  static std::vector<Object*> FindAll(std::string_view folder);
};

}  // namespace engine
