#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"

namespace HalvernTools {

// A scene-held list of assets and scene objects, looked up by type and name.
class ResourcesTools : public engine::Behaviour {
  ENGINE_TYPE(ResourcesTools, "HalvernTools.ResourcesTools", engine::Behaviour)

 public:
  ResourcesTools() = default;

  // Set in the scene.
  std::vector<engine::Ref<engine::Object>> resources;

  // The one found in the loaded scenes; null, with an error, when there is none.
  static engine::Ref<ResourcesTools> Instance();

  // The entries holding a T, in list order: a scene object gives its T component, any other entry must be a T
  // itself. A non-empty name keeps only entries of that name.
  template<class T>
  static std::vector<engine::Ref<T>> LoadAll(std::string_view objectsName = "") {
    std::vector<engine::Ref<T>> out;
    engine::Ref<ResourcesTools> tools = Instance();
    if (!tools) return out;
    for (const engine::Ref<engine::Object>& entry : tools->resources) {
      engine::Object* o = entry.TryGet();
      if (o == nullptr) continue;
      engine::Ref<T> item;
      if (auto* go = dynamic_cast<engine::GameObject*>(o)) {
        item = go->GetComponent<T>();
      } else if (auto* t = dynamic_cast<T*>(o)) {
        item = engine::Ref<T>(t);
      }
      if (item.IsNull()) continue;
      if (!objectsName.empty() && o->name() != objectsName) continue;
      out.push_back(item);
    }
    return out;
  }

  // The first match; null when nothing matches.
  template<class T>
  static engine::Ref<T> Load(std::string_view objectName = "") {
    std::vector<engine::Ref<T>> all = LoadAll<T>(objectName);
    return all.empty() ? engine::Ref<T>() : all.front();
  }

  void Awake() override;

 private:
  inline static engine::PerContext<engine::Ref<ResourcesTools>> instance;
};

}  // namespace HalvernTools
