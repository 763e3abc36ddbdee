#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace HalvernTools {

// What a pooled component may implement.
class IPooledObject {
 public:
  virtual ~IPooledObject() = default;
  // When the component is added to a pooled object.
  virtual void Initialize() = 0;
  // When an object that already has it is handed out again.
  virtual void OnRespawned() = 0;
};

// A component type named at run time for PoolManager::Create: PooledComponentType::Of<MyEffect>().
struct PooledComponentType {
  std::string name;
  bool isInterface = false;
  bool isPooledObject = false;
  std::function<bool(engine::GameObject&)> has;
  // Adds the component and returns it as its pooled interface.
  std::function<IPooledObject*(engine::GameObject&)> add;

  // The type's own name, without its namespaces.
  static std::string ShortName(const std::string& name) {
    const std::size_t end = std::min(name.find('<'), name.size());
    const std::size_t cut = name.rfind("::", end);
    return cut == std::string::npos ? name : name.substr(cut + 2);
  }

  template<class C>
  static PooledComponentType Of() {
    PooledComponentType t;
    t.name = ShortName(engine::detail::StaticNameOf<C>());
    t.isInterface = !std::is_base_of_v<engine::Component, C>;
    t.isPooledObject = std::is_base_of_v<IPooledObject, C>;
    if constexpr (std::is_base_of_v<engine::Component, C>) {
      t.has = [](engine::GameObject& go) { return !go.GetComponent<C>().IsNull(); };
      if constexpr (std::is_base_of_v<IPooledObject, C> && !std::is_abstract_v<C> &&
                    std::is_default_constructible_v<C>) {
        t.add = [](engine::GameObject& go) -> IPooledObject* { return go.AddComponent<C>().TryGet(); };
      }
    }
    return t;
  }
};

// Hands out copies of object templates and takes them back for reuse: a copy is free again once it is inactive,
// whoever deactivated it. The pool never destroys anything.
class PoolManager {
 public:
  // The first free copy of `obj` (alive, own active flag off) placed at the pose and activated, or a new copy.
  // Returns its first T component (null when it has none). At the next scene load the objects handed out since
  // the last one leave the pool.
  template<class T>
  static engine::Ref<T> Create(const engine::Ref<engine::GameObject>& obj, const engine::Vector3& position,
                               const engine::Quaternion& rotation,
                               const engine::Ref<engine::Transform>& parent = nullptr,
                               const std::optional<PooledComponentType>& pooledComponent = std::nullopt) {
    engine::Ref<engine::GameObject> go = HandOut(obj, position, rotation, parent, pooledComponent);
    return go->GetComponent<T>();
  }

  // Deactivates the object (or the component's object). A null or destroyed argument throws
  // engine::MissingReferenceException to the caller.
  static void Remove(const engine::Ref<engine::GameObject>& obj);
  static void Remove(const engine::Ref<engine::Component>& obj);
  // After `delay` seconds of game time, or at once when the object goes inactive earlier; 0 or less: now.
  static void Remove(const engine::Ref<engine::GameObject>& obj, float delay);
  static void Remove(const engine::Ref<engine::Component>& obj, float delay);

  // Template instance id -> the copies made from it, in the order they were made.
  static const std::unordered_map<int, std::vector<engine::Ref<engine::GameObject>>>& gameObjects();

 private:
  struct State {
    std::unordered_map<int, std::vector<engine::Ref<engine::GameObject>>> gameObjects;
    // Handed out since the last scene load: (template id, object).
    std::vector<std::pair<int, engine::Ref<engine::GameObject>>> leaveAtSceneLoad;
    bool sceneHandler = false;
  };

  static engine::Ref<engine::GameObject> HandOut(const engine::Ref<engine::GameObject>& obj,
                                                 const engine::Vector3& position, const engine::Quaternion& rotation,
                                                 const engine::Ref<engine::Transform>& parent,
                                                 const std::optional<PooledComponentType>& pooledComponent);
  static void HandlePooledComponent(engine::GameObject& go, const PooledComponentType& type);
  static void OnSceneLoaded();

  inline static engine::PerContext<State> state;
};

}  // namespace HalvernTools
