/*
 * Owns the scene records and moves game objects between the lists that own them. An attached
 * object is held either by its parent's child list or by its scene's roots; Detach takes it out,
 * and AttachRoot or SetParent puts it back and updates the scene pointers of the whole subtree.
 * Lifecycle is told about scene changes and activates trees that a move brings into play. The
 * persistent and dormant scenes are kept apart from the normal ones and are made on first use.
 */
#include "engine/core/detail/Hierarchy.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/detail/Lifecycle.h"

namespace engine::detail {

SceneRecord& Hierarchy::NewScene(SceneKind kind, std::string name, std::string path, int buildIndex) {
  auto record = std::make_unique<SceneRecord>();
  record->handle = nextSceneHandle_++;
  record->kind = kind;
  record->name = std::move(name);
  record->path = std::move(path);
  record->buildIndex = buildIndex;
  // Taken before the record is moved; the record lives on the heap, so the reference survives
  // growth of scenes_.
  SceneRecord& s = *record;
  switch (kind) {
    case SceneKind::Normal:
      // Normal scenes are numbered in creation order, while the other two kinds have fixed places.
      s.order = nextSceneOrder_++;
      scenes_.push_back(std::move(record));
      break;
    case SceneKind::Persistent:
      s.order = kPersistentOrder;
      s.loaded = true;
      persistent_ = std::move(record);
      break;
    case SceneKind::Dormant:
      s.order = kPersistentOrder - 1;
      dormant_ = std::move(record);
      break;
  }
  return s;
}

SceneRecord& Hierarchy::TargetScene() {
  // The innermost build target wins over the active scene, so objects made while a scene is being
  // built land in that scene.
  if (!buildTargets_.empty()) return *buildTargets_.back();
  if (active_ != nullptr) return *active_;
  // Objects made before any scene load go to an untitled scene.
  SceneRecord& s = NewScene(SceneKind::Normal, "Untitled", "", -1);
  s.loaded = true;
  active_ = &s;
  return s;
}

SceneRecord& Hierarchy::Persistent() {
  if (!persistent_) NewScene(SceneKind::Persistent, "DontDestroyOnLoad", "", -1);
  return *persistent_;
}

SceneRecord& Hierarchy::Dormant() {
  if (!dormant_) NewScene(SceneKind::Dormant, "Templates", "", -1);
  return *dormant_;
}

bool Hierarchy::IsLive(const GameObject& go) {
  // Templates, detached objects and objects in a scene still being built are not live; Graveyard
  // sends them no callbacks.
  return go.scene_ != nullptr && go.scene_->kind != SceneKind::Dormant && !go.scene_->building;
}

void Hierarchy::CollectObjects(GameObject& go, std::vector<GameObject*>& out) {
  // Parents come before their children, and siblings keep their order.
  out.push_back(&go);
  for (const auto& child : go.transform_->children_) CollectObjects(*child, out);
}

void Hierarchy::SetSceneRecursive(GameObject& go, SceneRecord* scene) {
  if (go.scene_ != scene) {
    go.scene_ = scene;
    lifecycle_.OnSceneChanged(go);
  }
  for (const auto& child : go.transform_->children_) SetSceneRecursive(*child, scene);
}

void Hierarchy::AttachRoot(SceneRecord& scene, std::unique_ptr<GameObject> go) {
  GameObject& g = *go;
  g.transform_->parent_ = nullptr;
  // Ownership is settled before SetSceneRecursive calls into Lifecycle, so the object is already
  // in its list by then.
  scene.roots.push_back(std::move(go));
  SetSceneRecursive(g, &scene);
  g.transform_->MarkDirty();
}

// Returns null when no list holds the object. scene_ is left as it was; attaching the object again
// updates it.
std::unique_ptr<GameObject> Hierarchy::Detach(GameObject& go) {
  std::unique_ptr<GameObject> owned;
  Transform& t = *go.transform_;
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &go; });
    if (it == list.end()) return;
    owned = std::move(*it);
    list.erase(it);
  };
  if (t.parent_ != nullptr) {
    take(t.parent_->children_);
    t.parent_ = nullptr;
    // The world pose no longer includes the old parent. A root's pose does not depend on its list,
    // so the other branch needs no mark.
    t.MarkDirty();
  } else if (go.scene_ != nullptr) {
    take(go.scene_->roots);
  }
  return owned;
}

void Hierarchy::SetParent(Transform& t, Transform* parent, bool keepWorldPose) {
  GameObject& go = t.gameObject();
  if (parent == t.parent_) return;
  // IsChildOf is true for the transform itself too. A cycle would make every walk up the parents
  // endless.
  if (parent != nullptr && parent->IsChildOf(t)) {
    Log::Error("Cannot make '{0}' a child of itself or of its own child", go.name());
    return;
  }
  const bool fromTemplate = go.scene_ != nullptr && go.scene_->kind == SceneKind::Dormant;
  // Without a new parent the object stays in its own scene, so unparenting inside a template is
  // allowed.
  const bool toTemplate = parent != nullptr ? parent->gameObject().IsTemplate() : fromTemplate;
  if (fromTemplate != toTemplate) {
    Log::Error("'{0}' cannot move between a template and a scene", go.name());
    return;
  }
  const bool wasLive = IsLive(go);
  // Read before Detach, after which these would give the pose without the old parent.
  const Vector3 worldPosition = t.position();
  const Quaternion worldRotation = t.rotation();
  const Vector3 worldScale = t.lossyScale();
  SceneRecord* scene = go.scene_;

  std::unique_ptr<GameObject> owned = Detach(go);
  if (!owned) return;
  if (parent != nullptr) {
    parent->children_.push_back(std::move(owned));
    t.parent_ = parent;
    SetSceneRecursive(go, parent->gameObject().scene_);
  } else {
    AttachRoot(scene != nullptr ? *scene : TargetScene(), std::move(owned));
  }
  // A watcher told during Detach may have read the pose and left it clean without the new parent
  // in it, so it is marked again.
  t.MarkDirty();
  if (keepWorldPose) {
    const Vector3 ps = parent != nullptr ? parent->lossyScale() : Vector3::one();
    // A parent axis of zero scale cannot be divided out, so the world value is kept: world 6 under
    // parent 2 gives 3, under parent 0 it gives 6.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    // Written straight to the fields with a single MarkDirty at the end, so watchers do not see a
    // half-converted pose.
    t.localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    t.localRotation_ = parent != nullptr ? Quaternion::Inverse(parent->rotation()) * worldRotation : worldRotation;
    t.localPosition_ = parent != nullptr ? parent->InverseTransformPoint(worldPosition) : worldPosition;
    t.MarkDirty();
  }
  lifecycle_.RefreshActive(go);
  // Activates only when the move itself brought the tree into play, such as out of a scene still
  // being built.
  if (!wasLive && IsLive(go)) lifecycle_.ActivateTree({&go});
}

void Hierarchy::MoveToPersistent(GameObject& go) {
  if (go.transform_->parent_ != nullptr) {
    Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  // Templates and objects that are already persistent are left alone without a message.
  if (go.scene_ == nullptr || go.scene_->kind != SceneKind::Normal) return;
  const bool wasLive = IsLive(go);
  std::unique_ptr<GameObject> owned = Detach(go);
  if (!owned) return;
  AttachRoot(Persistent(), std::move(owned));
  if (!wasLive) lifecycle_.ActivateTree({&go});
}

SceneRecord* Hierarchy::FindScene(int handle) const {
  for (const auto& s : scenes_) {
    if (s->handle == handle) return s.get();
  }
  if (persistent_ && persistent_->handle == handle) return persistent_.get();
  if (dormant_ && dormant_->handle == handle) return dormant_.get();
  return nullptr;
}

SceneRecord* Hierarchy::FindLoaded(int buildIndex) const {
  for (const auto& s : scenes_) {
    // Untitled scenes carry build index -1, so negative indexes must not match.
    if (s->buildIndex == buildIndex && buildIndex >= 0) return s.get();
  }
  return nullptr;
}

SceneRecord* Hierarchy::FindLoadedByNameOrPath(std::string_view nameOrPath) const {
  for (const auto& s : scenes_) {
    if (s->path == nameOrPath || s->name == nameOrPath) return s.get();
  }
  return nullptr;
}

bool Hierarchy::SetActiveScene(int handle) {
  for (const auto& s : scenes_) {
    // A scene that is not loaded cannot become active; on failure the current one stays.
    if (s->handle == handle && s->loaded) {
      active_ = s.get();
      return true;
    }
  }
  return false;
}

void Hierarchy::RemoveScene(SceneRecord& scene) {
  const bool wasActive = active_ == &scene;
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == &scene; });
  if (it == scenes_.end()) return;
  // Drops the scene from the build targets before its record is freed, or TargetScene could return
  // a dangling reference.
  std::erase(buildTargets_, &scene);
  scenes_.erase(it);
  if (wasActive) {
    active_ = nullptr;
    for (const auto& s : scenes_) {
      // The lowest build index takes over: from 2, 0 and 5 it is 0, and on a tie the earlier scene
      // stays. With no scene left, TargetScene makes a new one when needed.
      if (active_ == nullptr || s->buildIndex < active_->buildIndex) active_ = s.get();
    }
  }
}

void Hierarchy::ForEachSceneObject(bool includeInactive, const std::function<bool(GameObject&)>& fn) {
  std::vector<SceneRecord*> order;
  for (const auto& s : scenes_) order.push_back(s.get());
  if (persistent_) order.push_back(persistent_.get());
  for (SceneRecord* s : order) {
    // Each scene is copied to a list first, so fn may create or destroy objects during the walk.
    // The order is by instance ID rather than by place in the tree, with the persistent scene
    // last.
    std::vector<GameObject*> all;
    for (const auto& r : s->roots) CollectObjects(*r, all);
    std::sort(all.begin(), all.end(),
              [](const GameObject* a, const GameObject* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    for (GameObject* go : all) {
      // An earlier call of fn may have ended this object.
      if (!go->IsAlive() || go->destroying_) continue;
      if (!includeInactive && !go->activeInHierarchy_) continue;
      // A true result from fn ends the whole search, not just this scene.
      if (fn(*go)) return;
    }
  }
}

std::vector<GameObject*> Hierarchy::SceneRoots() const {
  std::vector<GameObject*> roots;
  for (const auto& s : scenes_) {
    for (const auto& r : s->roots) roots.push_back(r.get());
  }
  if (persistent_) {
    for (const auto& r : persistent_->roots) roots.push_back(r.get());
  }
  return roots;
}

void Hierarchy::ClearScenes() {
  // The raw pointers go before the records they point to. Templates survive this; ClearDormant
  // drops them separately.
  buildTargets_.clear();
  active_ = nullptr;
  scenes_.clear();
  persistent_.reset();
}

void Hierarchy::ClearDormant() { dormant_.reset(); }

}  // namespace engine::detail
