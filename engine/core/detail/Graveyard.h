#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SnapshotBuffer.h"

namespace engine {
class Context;
}

namespace engine::detail {

class Hierarchy;
class InvokeQueue;
class Lifecycle;
class PassDepth;
class RoutineScheduler;

// Ends objects (OnDisable, OnDestroy, routines, invokes, Refs) and keeps them until no pass can still reach them.
// Also owns the loose objects no scene holds: copies of assets.
class Graveyard {
 public:
  Graveyard(Context& ctx, Hierarchy& hierarchy, Lifecycle& lifecycle, InvokeQueue& invokes,
            RoutineScheduler& routines, PassDepth& passes)
      : ctx_(ctx), hierarchy_(hierarchy), lifecycle_(lifecycle), invokes_(invokes), routines_(routines),
        passes_(passes) {}

  // Whole trees; the callbacks run only for objects in a live scene and only when asked.
  void DestroyObjects(std::span<GameObject* const> roots, bool withCallbacks);
  void DestroyComponent(Component& c);
  void DestroyLoose(Object& obj);
  void KeepLoose(std::unique_ptr<Object> obj) { loose_.push_back(std::move(obj)); }
  // Takes an already ended tree that no scene holds any more.
  void Bury(std::unique_ptr<GameObject> go) { deadObjects_.push_back(std::move(go)); }
  // Frees the dead, unless a pass or a frame is still under way.
  void Free();
  void Clear();

 private:
  void Forget(Behaviour& b);

  Context& ctx_;
  Hierarchy& hierarchy_;
  Lifecycle& lifecycle_;
  InvokeQueue& invokes_;
  RoutineScheduler& routines_;
  PassDepth& passes_;
  std::vector<std::unique_ptr<GameObject>> deadObjects_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  std::vector<std::unique_ptr<Object>> deadOther_;
  std::vector<std::unique_ptr<Object>> loose_;  // copies of assets
  // Storage for the lists one destruction walks, kept for the next.
  SnapshotBuffer<GameObject*> rootLists_;
  SnapshotBuffer<GameObject*> objectLists_;
  SnapshotBuffer<Behaviour*> behaviourLists_;
};

}  // namespace engine::detail
