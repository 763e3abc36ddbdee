#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SnapshotBuffer.h"

namespace engine::detail {

class PassDepth;
class RoutineScheduler;

// Activity and the behaviours' callbacks: which behaviours are awake and in the passes, in the order rule, and
// who still waits for Start.
class Lifecycle {
 public:
  Lifecycle(RoutineScheduler& routines, PassDepth& passes) : routines_(routines), passes_(passes) {}

  void SetActive(GameObject& go, bool value);
  void SetEnabled(Behaviour& b, bool value);
  void OnComponentAdded(Component& c);
  // Recomputes activeInHierarchy below `root` and runs Awake/OnEnable or OnDisable for what changed.
  void RefreshActive(GameObject& root);
  // Awake/OnEnable for every behaviour of the tree that is due (scene load, clone, move into a live scene).
  void ActivateTree(const std::vector<GameObject*>& roots);
  // activeInHierarchy below `go` from its own flags, with no callbacks; what changed is added to `on` and `off`.
  static void RecomputeActive(GameObject& go, bool parentActive, std::vector<GameObject*>& on,
                              std::vector<GameObject*>& off);

  void StartPoint();
  void RunPass(void (Behaviour::*callback)());
  void ForEachLive(bool requireActiveAndEnabled, const std::function<void(Behaviour&)>& fn);
  void SendTrigger(GameObject& go, bool enter, const Ref<Collider>& other);

  // `go` now sits in another scene: its listed behaviours take their new place before the next pass.
  void OnSceneChanged(const GameObject& go);
  // Takes a dying behaviour out of the passes and out of the Start queue.
  void Forget(Behaviour& b);
  static void SortByExecutionOrder(std::vector<Behaviour*>& list);
  void Clear();

 private:
  static bool KeyLess(const Behaviour* a, const Behaviour* b);
  template<class Less>
  static void SortKeepingEquals(std::vector<Behaviour*>& list, Less before);
  static void CollectBehaviours(GameObject& go, bool activeOnly, std::vector<Behaviour*>& out);
  void AwakeAndEnable(const std::vector<Behaviour*>& list);
  void Disable(const std::vector<Behaviour*>& list);
  void AddLive(Behaviour& b);
  void RemoveLive(Behaviour& b);
  void SortLive();

  RoutineScheduler& routines_;
  PassDepth& passes_;
  std::vector<Behaviour*> live_;
  // Each listed behaviour's frame callbacks, beside it in `live_`: a pass picks its members without reading them.
  std::vector<unsigned> liveCallbacks_;
  bool liveDirty_ = false;
  // Storage for the lists that passes and activity changes walk, kept from one to the next.
  SnapshotBuffer<Behaviour*> passLists_;
  SnapshotBuffer<GameObject*> onObjects_;
  SnapshotBuffer<GameObject*> offObjects_;
  SnapshotBuffer<Behaviour*> behaviourLists_;
  SnapshotBuffer<Behaviour*> triggerLists_;
  std::vector<Behaviour*> pendingStart_;
  SnapshotBuffer<Behaviour*> startLists_;
};

}  // namespace engine::detail
