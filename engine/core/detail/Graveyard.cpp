/*
 * Ends objects in stages and postpones freeing their memory. A tree is first marked, then gets its
 * callbacks while still whole and attached, then loses its routines and invokes, is killed, and is
 * finally detached into a list of the dead. Free empties those lists once no pass or frame is
 * running, so raw pointers held by a running pass stay usable until then.
 */
#include "engine/core/detail/Graveyard.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/core/Guard.h"
#include "engine/core/detail/Hierarchy.h"
#include "engine/core/detail/InvokeQueue.h"
#include "engine/core/detail/Lifecycle.h"
#include "engine/core/detail/PassDepth.h"
#include "engine/core/detail/RoutineScheduler.h"

namespace engine::detail {

namespace {
void Kill(Object& o) { detail_ObjectAccess::Kill(o); }
}  // namespace

void Graveyard::Forget(Behaviour& b) {
  // Set even when no callback ran, so OnDestroy is not sent later.
  b.destroySent_ = true;
  routines_.StopAll(b);
  invokes_.Cancel(b, nullptr);
  lifecycle_.Forget(b);
}

void Graveyard::DestroyObjects(std::span<GameObject* const> roots, bool withCallbacks) {
  SnapshotBuffer<GameObject*>::Lease mineLease(rootLists_);
  SnapshotBuffer<GameObject*>::Lease allLease(objectLists_);
  SnapshotBuffer<Behaviour*>::Lease listLease(behaviourLists_);
  std::vector<GameObject*>& mine = *mineLease;
  std::vector<GameObject*>& all = *allLease;
  std::vector<Behaviour*>& list = *listLease;
  for (GameObject* root : roots) {
    // Skips a root that repeats an earlier one or lies beneath it, since that one's walk has
    // marked it already.
    if (root == nullptr || root->destroying_ || !root->IsAlive()) continue;
    mine.push_back(root);
    const std::size_t from = all.size();
    Hierarchy::CollectObjects(*root, all);
    // Marked before any callback, so a nested request to destroy one of these objects does
    // nothing.
    for (std::size_t i = from; i < all.size(); ++i) all[i]->destroying_ = true;
  }
  for (GameObject* go : all) {
    for (const auto& c : go->components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.push_back(b);
    }
  }
  Lifecycle::SortByExecutionOrder(list);
  if (withCallbacks) {
    // Free does nothing while a pass is open, which keeps the pointers in the lists valid through
    // the callbacks.
    passes_.Enter();
    for (Behaviour* b : list) {
      if (!b->IsAlive() || !b->enableSent_ || !Hierarchy::IsLive(*b->gameObject_)) continue;
      // Cleared before the call, so a nested destruction cannot send OnDisable twice.
      b->enableSent_ = false;
      Guard([b] { b->OnDisable(); });
    }
    // A second loop, so the whole tree has been through OnDisable before the first OnDestroy.
    for (Behaviour* b : list) {
      if (!b->IsAlive() || !b->awoken_ || b->destroySent_ || !Hierarchy::IsLive(*b->gameObject_)) continue;
      b->destroySent_ = true;
      Guard([b] { b->OnDestroy(); });
    }
    passes_.Leave();
  }
  // Comes after the callbacks so that routines and invokes they started are stopped too.
  for (Behaviour* b : list) Forget(*b);
  for (GameObject* go : all) {
    for (const auto& c : go->components_) Kill(*c);
    Kill(*go);
    // What watches the object's transform learns that it is gone before its memory goes.
    go->transform_->NotifyWatchers();
  }
  for (GameObject* root : mine) {
    // Descendants stay owned by their parent's child list and are freed along with the root.
    if (auto owned = hierarchy_.Detach(*root)) deadObjects_.push_back(std::move(owned));
  }
}

void Graveyard::DestroyComponent(Component& c) {
  GameObject& go = *c.gameObject_;
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    if (Hierarchy::IsLive(go)) {
      passes_.Enter();
      if (b->enableSent_) {
        b->enableSent_ = false;
        Guard([b] { b->OnDisable(); });
      }
      if (b->awoken_ && !b->destroySent_) {
        b->destroySent_ = true;
        Guard([b] { b->OnDestroy(); });
      }
      passes_.Leave();
    }
    Forget(*b);
  }
  Kill(c);
  go.transform_->NotifyWatchers();
  auto& list = go.components_;
  // Searched after the callbacks, which may have changed the component list.
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) {
    deadComponents_.push_back(std::move(*it));
    list.erase(it);
  }
}

void Graveyard::DestroyLoose(Object& obj) {
  Kill(obj);
  auto it = std::find_if(loose_.begin(), loose_.end(), [&](const auto& p) { return p.get() == &obj; });
  // An object that loose_ does not hold is ended, but its memory stays with its owner.
  if (it != loose_.end()) {
    deadOther_.push_back(std::move(*it));
    loose_.erase(it);
  }
}

void Graveyard::Free() {
  if (passes_.Busy() || ctx_.FrameDepth() > 0) return;
  deadObjects_.clear();
  deadComponents_.clear();
  deadOther_.clear();
}

// Unlike Free, this does not check for a running pass or frame, and it drops the living loose
// objects as well.
void Graveyard::Clear() {
  deadObjects_.clear();
  deadComponents_.clear();
  deadOther_.clear();
  loose_.clear();
}

}  // namespace engine::detail
