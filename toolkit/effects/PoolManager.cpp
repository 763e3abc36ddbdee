/*
 * Reuses inactive copies of object templates instead of making new ones each time. HandOut
 * searches the list kept under the template's instance id, activates a free copy or instantiates
 * one, then sets up the optional pooled component. Every hand-out is also noted for the next scene
 * load, when OnSceneLoaded takes those objects off their lists. Remove only deactivates an object,
 * which is what makes it free for the next search.
 */
#include "toolkit/effects/PoolManager.h"

#include <algorithm>
#include <memory>

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "toolkit/routines/EventManagerTools.h"

namespace HalvernTools {

engine::Ref<engine::GameObject> PoolManager::HandOut(const engine::Ref<engine::GameObject>& obj,
                                                     const engine::Vector3& position,
                                                     const engine::Quaternion& rotation,
                                                     const engine::Ref<engine::Transform>& parent,
                                                     const std::optional<PooledComponentType>& pooledComponent) {
  State& s = *state;
  const int id = obj->GetInstanceID();
  // Creates an empty list for a template seen for the first time. References into an unordered_map
  // survive later insertions, so a hand-out for another template made during Instantiate leaves
  // this one valid.
  std::vector<engine::Ref<engine::GameObject>>& list = s.gameObjects[id];

  engine::Ref<engine::GameObject> found;
  bool sawDestroyed = false;
  // Stops at the first free copy, so destroyed entries further back stay until a later search
  // reaches them.
  for (const engine::Ref<engine::GameObject>& entry : list) {
    if (!entry) {
      sawDestroyed = true;
      continue;
    }
    if (!entry->activeSelf()) {
      found = entry;
      break;
    }
  }
  if (sawDestroyed) {
    // Done after the loop because erasing inside it would invalidate the iteration; found is its
    // own reference and is not affected.
    std::erase_if(list, [](const engine::Ref<engine::GameObject>& e) { return !e; });
    engine::Log::Warning("Object not removed properly from pool manager");
  }

  if (found) {
    // The pose is set before activation, so code that runs on activation already sees the new
    // place.
    found->transform().SetPositionAndRotation(position, rotation);
    if (parent) found->transform().SetParent(parent, true);
    found->SetActive(true);
  } else {
    found = engine::Instantiate(obj, position, rotation, parent ? parent : engine::Ref<engine::Transform>());
    list.push_back(found);
  }

  if (pooledComponent) HandlePooledComponent(*found, *pooledComponent);

  // One scene-load handler for the whole pool, not one per hand-out that would never be withdrawn.
  if (!s.sceneHandler) {
    s.sceneHandler = true;
    engine::SceneManager::sceneLoaded().Subscribe([](engine::Scene, engine::LoadSceneMode) { OnSceneLoaded(); });
  }
  // An object reused several times between two loads is noted several times; OnSceneLoaded finds
  // it once and skips the rest.
  s.leaveAtSceneLoad.emplace_back(id, found);
  return found;
}

void PoolManager::OnSceneLoaded() {
  State& s = *state;
  std::vector<std::pair<int, engine::Ref<engine::GameObject>>> leaving;
  // Empties the shared record before working through it, so the next load starts from new
  // hand-outs only.
  leaving.swap(s.leaveAtSceneLoad);
  for (const auto& [id, go] : leaving) {
    auto it = s.gameObjects.find(id);
    if (it == s.gameObjects.end()) continue;
    auto& list = it->second;
    auto pos = std::find(list.begin(), list.end(), go);
    if (pos != list.end()) list.erase(pos);
  }
}

void PoolManager::HandlePooledComponent(engine::GameObject& go, const PooledComponentType& type) {
  // Tested first, because an interface derived from IPooledObject would pass the next check.
  if (type.isInterface) {
    engine::Log::Error("You cannot add " + type.name + " as a component because it is an interface, not a " +
                       std::string(engine::Behaviour::StaticTypeName()));
    return;
  }
  if (!type.isPooledObject) {
    engine::Log::Error("The type " + type.name +
                       " doesn't use IPooledObject interface and was requested to be added into a pooledObject");
    return;
  }
  if (type.has && type.has(go)) {
    if (IPooledObject* pooled = go.GetComponent<IPooledObject>().TryGet()) pooled->OnRespawned();
    return;
  }
  // Of leaves add empty for a component that is abstract or has no default constructor, and
  // nothing is attached then.
  if (!type.add) return;
  if (IPooledObject* added = type.add(go)) added->Initialize();
}

void PoolManager::Remove(const engine::Ref<engine::GameObject>& obj) { obj->SetActive(false); }

void PoolManager::Remove(const engine::Ref<engine::Component>& obj) { obj->gameObject().SetActive(false); }

void PoolManager::Remove(const engine::Ref<engine::GameObject>& obj, float delay) {
  if (delay <= 0.0f) {
    Remove(obj);
    return;
  }
  const float start = engine::Time::time();
  auto entry = std::make_shared<EventManagerTools::DelayedPredicateCallEventEntry>();
  // A destroyed object makes the predicate throw, and the scheduler drops the entry.
  entry->waitUntil = [obj, start, delay] { return !obj->activeSelf() || engine::Time::time() > start + delay; };
  entry->methodToCall = [obj] { Remove(obj); };
  EventManagerTools::StartEvent(std::move(entry));
}

void PoolManager::Remove(const engine::Ref<engine::Component>& obj, float delay) {
  if (delay <= 0.0f) {
    Remove(obj);
    return;
  }
  // The object is resolved now, so the wait follows the object and no longer depends on the
  // component.
  Remove(engine::Ref<engine::GameObject>(obj->gameObject()), delay);
}

const std::unordered_map<int, std::vector<engine::Ref<engine::GameObject>>>& PoolManager::gameObjects() {
  return state->gameObjects;
}

}  // namespace HalvernTools
