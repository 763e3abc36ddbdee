#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/detail/SceneRecord.h"

namespace engine::detail {

class Lifecycle;

// Where every object lives: the scene records (loaded, persistent, dormant), their roots, and the parent of each
// object. Moving an object into a live place wakes it through the lifecycle.
class Hierarchy {
 public:
  explicit Hierarchy(Lifecycle& lifecycle) : lifecycle_(lifecycle) {}

  // A new record; a normal scene joins the end of the load order.
  SceneRecord& NewScene(SceneKind kind, std::string name, std::string path, int buildIndex);
  // Where new objects without a parent go: the scene or template being built, else the active scene.
  SceneRecord& TargetScene();
  SceneRecord& Persistent();
  SceneRecord& Dormant();
  void PushBuildTarget(SceneRecord& s) { buildTargets_.push_back(&s); }
  void PopBuildTarget() { buildTargets_.pop_back(); }

  // In a scene that runs callbacks: not a template, not a scene whose builder is still running.
  static bool IsLive(const GameObject& go);
  // `go` and everything below it, depth first.
  static void CollectObjects(GameObject& go, std::vector<GameObject*>& out);

  void AttachRoot(SceneRecord& scene, std::unique_ptr<GameObject> go);
  std::unique_ptr<GameObject> Detach(GameObject& go);
  void SetSceneRecursive(GameObject& go, SceneRecord* scene);
  void SetParent(Transform& t, Transform* parent, bool keepWorldPose);
  void MoveToPersistent(GameObject& go);

  SceneRecord* FindScene(int handle) const;
  SceneRecord* FindLoaded(int buildIndex) const;
  SceneRecord* FindLoadedByNameOrPath(std::string_view nameOrPath) const;
  SceneRecord* Active() const { return active_; }
  void MakeActive(SceneRecord& scene) { active_ = &scene; }
  bool SetActiveScene(int handle);
  const std::vector<std::unique_ptr<SceneRecord>>& LoadedScenes() const { return scenes_; }
  // Drops an unloaded scene's record; the loaded scene with the lowest build index takes over as active.
  void RemoveScene(SceneRecord& scene);
  // Loaded scenes in load order, then the persistent scene; in each, objects in creation order.
  void ForEachSceneObject(bool includeInactive, const std::function<bool(GameObject&)>& fn);
  // The roots of the loaded scenes in load order, then of the persistent scene.
  std::vector<GameObject*> SceneRoots() const;

  // Teardown: the scenes go before the templates' dormant scene.
  void ClearScenes();
  void ClearDormant();

 private:
  Lifecycle& lifecycle_;
  int nextSceneHandle_ = 1;
  std::uint64_t nextSceneOrder_ = 1;
  std::vector<std::unique_ptr<SceneRecord>> scenes_;  // loaded, in load order
  std::unique_ptr<SceneRecord> persistent_;
  std::unique_ptr<SceneRecord> dormant_;
  SceneRecord* active_ = nullptr;
  std::vector<SceneRecord*> buildTargets_;
};

}  // namespace engine::detail
