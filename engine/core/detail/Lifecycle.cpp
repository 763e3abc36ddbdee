/*
 * Carries behaviours from their first wake to their removal. An activity change first settles the
 * flags of a tree, then runs OnDisable, or Awake and OnEnable, for the objects that flipped. The
 * first wake enters a behaviour in the live list and the Start queue; StartPoint works through
 * that queue, and RunPass then calls frame callbacks on what has started. Callbacks can change any
 * of this state, so the awoken, enable-sent and started flags are set before the callback they
 * stand for, and the loops check each behaviour again just before calling it.
 */
#include "engine/core/detail/Lifecycle.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Guard.h"
#include "engine/core/detail/Hierarchy.h"
#include "engine/core/detail/PassDepth.h"
#include "engine/core/detail/RoutineScheduler.h"
#include "engine/core/detail/SceneRecord.h"

namespace engine::detail {

namespace {

// The defaulted comparison goes through the members in declaration order, so moving one changes
// the callback order. Order 0 in scene 2 comes before order 1 in scene 1, because the scene counts
// only between equal orders.
struct OrderKey {
  int order;
  std::uint64_t scene;
  int object;
  int component;
  auto operator<=>(const OrderKey&) const = default;
};

}  // namespace

// Execution order, then scene load order (persistent last), then object creation, then component order.
bool Lifecycle::KeyLess(const Behaviour* a, const Behaviour* b) {
  auto key = [](const Behaviour* x) {
    const GameObject& go = *x->gameObject_;
    const SceneRecord* s = go.scene_;
    return OrderKey{x->GetType().executionOrder, s != nullptr ? s->order : kPersistentOrder, go.GetInstanceID(),
                    x->GetInstanceID()};
  };
  return key(a) < key(b);
}

// Lists an object's behaviours ahead of those of its children. The stable sort by execution order
// keeps that, so between equal orders a parent is called before its children.
void Lifecycle::CollectBehaviours(GameObject& go, bool activeOnly, std::vector<Behaviour*>& out) {
  if (!activeOnly || go.activeInHierarchy_) {
    for (const auto& c : go.components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.push_back(b);
    }
  }
  for (const auto& child : go.transform_->children_) CollectBehaviours(*child, activeOnly, out);
}

template<class Less>
void Lifecycle::SortKeepingEquals(std::vector<Behaviour*>& list, Less before) {
  // The usual short list sorts in place, with no buffer to ask for; both sorts keep equals in their order.
  if (list.size() <= 64) {
    for (std::size_t i = 1; i < list.size(); ++i) {
      Behaviour* x = list[i];
      std::size_t j = i;
      // Needs a strict less: the shift stops at an equal element, so x lands behind it. Orders 0,
      // 1, 0 become 0, 0, 1 with the two zeros as they were.
      for (; j > 0 && before(x, list[j - 1]); --j) list[j] = list[j - 1];
      list[j] = x;
    }
    return;
  }
  std::stable_sort(list.begin(), list.end(), before);
}

void Lifecycle::SortByExecutionOrder(std::vector<Behaviour*>& list) {
  SortKeepingEquals(list, [](const Behaviour* a, const Behaviour* b) {
    return a->GetType().executionOrder < b->GetType().executionOrder;
  });
}

void Lifecycle::RecomputeActive(GameObject& go, bool parentActive, std::vector<GameObject*>& on,
                                std::vector<GameObject*>& off) {
  const bool now = go.activeSelf_ && parentActive;
  if (now != go.activeInHierarchy_) {
    go.activeInHierarchy_ = now;
    go.transform_->NotifyWatchers();
    (now ? on : off).push_back(&go);
  }
  for (const auto& child : go.transform_->children_) RecomputeActive(*child, now, on, off);
}

// The flags of the whole tree are final before the first callback runs, so a callback that looks
// at a parent or child sees the new state, not a half-changed tree.
void Lifecycle::RefreshActive(GameObject& root) {
  const Transform* parent = root.transform_->parent_;
  const bool parentActive = parent == nullptr || parent->gameObject().activeInHierarchy_;
  SnapshotBuffer<GameObject*>::Lease on(onObjects_);
  SnapshotBuffer<GameObject*>::Lease off(offObjects_);
  RecomputeActive(root, parentActive, *on, *off);
  // Templates and scenes still being built get their flags only; ActivateTree gives a scene its
  // callbacks once it is live.
  if (!Hierarchy::IsLive(root)) return;
  if (!off->empty()) {
    SnapshotBuffer<Behaviour*>::Lease list(behaviourLists_);
    for (GameObject* go : *off) {
      for (const auto& c : go->components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) list->push_back(b);
      }
    }
    SortByExecutionOrder(*list);
    Disable(*list);
    // A deactivated object's routines end.
    for (Behaviour* b : *list) routines_.StopAll(*b);
  }
  if (!on->empty()) {
    SnapshotBuffer<Behaviour*>::Lease list(behaviourLists_);
    for (GameObject* go : *on) {
      for (const auto& c : go->components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) list->push_back(b);
      }
    }
    SortByExecutionOrder(*list);
    AwakeAndEnable(*list);
  }
}

// The list is complete before the first Awake, so objects that a callback creates are not part of
// this walk.
void Lifecycle::ActivateTree(const std::vector<GameObject*>& roots) {
  std::vector<Behaviour*> list;
  for (GameObject* go : roots) {
    if (Hierarchy::IsLive(*go)) CollectBehaviours(*go, true, list);
  }
  SortByExecutionOrder(list);
  AwakeAndEnable(list);
}

// Awake and OnEnable run back to back for one behaviour before the next gets its turn, so an
// OnEnable may meet later behaviours of the list that are not yet awake.
void Lifecycle::AwakeAndEnable(const std::vector<Behaviour*>& list) {
  passes_.Enter();
  for (Behaviour* b : list) {
    if (!b->IsAlive() || b->destroySent_) continue;
    GameObject& go = *b->gameObject_;
    // An earlier callback of the same batch may have deactivated or destroyed it.
    if (go.destroying_ || !Hierarchy::IsLive(go) || !go.activeInHierarchy_) continue;
    if (!b->awoken_) {
      // Set ahead of Awake: if Awake toggles its own object, the nested call finds the flag and
      // does not run Awake twice.
      b->awoken_ = true;
      AddLive(*b);
      b->pendingStart_ = true;
      pendingStart_.push_back(b);
      Guard([b] { b->Awake(); });
    }
    // Everything is tested again because Awake may have destroyed, disabled or deactivated the
    // behaviour. A nested activation may also have sent OnEnable already, which enableSent_ shows.
    if (b->IsAlive() && !b->destroySent_ && b->enabled_ && !b->enableSent_ && go.activeInHierarchy_ &&
        Hierarchy::IsLive(go)) {
      b->enableSent_ = true;
      Guard([b] { b->OnEnable(); });
    }
  }
  passes_.Leave();
}

void Lifecycle::Disable(const std::vector<Behaviour*>& list) {
  passes_.Enter();
  for (Behaviour* b : list) {
    // enableSent_ pairs the two callbacks: OnDisable goes only to a behaviour whose OnEnable was
    // sent, and once for each.
    if (!b->IsAlive() || !b->enableSent_) continue;
    b->enableSent_ = false;
    Guard([b] { b->OnDisable(); });
  }
  passes_.Leave();
}

void Lifecycle::SetActive(GameObject& go, bool value) {
  if (go.activeSelf_ == value) return;
  go.activeSelf_ = value;
  RefreshActive(go);
}

void Lifecycle::SetEnabled(Behaviour& b, bool value) {
  if (b.enabled_ == value) return;
  b.enabled_ = value;
  GameObject& go = *b.gameObject_;
  // Here the new flag is only stored. AwakeAndEnable reads enabled_ when the object next becomes
  // active, so OnEnable is late rather than lost.
  if (go.destroying_ || !b.awoken_ || b.destroySent_ || !Hierarchy::IsLive(go) || !go.activeInHierarchy_) return;
  if (value && !b.enableSent_) {
    b.enableSent_ = true;
    Guard([&b] { b.OnEnable(); });
  } else if (!value && b.enableSent_) {
    b.enableSent_ = false;
    Guard([&b] { b.OnDisable(); });
  }
}

void Lifecycle::OnComponentAdded(Component& c) {
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (b == nullptr) return;
  GameObject& go = *c.gameObject_;
  // On an inactive object nothing happens yet; RefreshActive wakes the behaviour when the object
  // turns on.
  if (Hierarchy::IsLive(go) && go.activeInHierarchy_) AwakeAndEnable({b});
}

void Lifecycle::OnSceneChanged(const GameObject& go) {
  // Only listed behaviours change their place: a fresh copy joins the list after this, in order.
  for (const auto& c : go.components_) {
    const auto* b = dynamic_cast<const Behaviour*>(c.get());
    if (b != nullptr && b->inLive_) {
      liveDirty_ = true;
      break;
    }
  }
}

// Keeps live_ and liveCallbacks_ in step, index for index. A dirty list takes the newcomer at the
// end, as SortLive will order it before the next pass; the binary search below is valid only on a
// sorted list.
void Lifecycle::AddLive(Behaviour& b) {
  if (b.inLive_) return;
  b.inLive_ = true;
  // Re-enabled pooled objects come back with old keys: put them in place instead of sorting the whole list again.
  if (liveDirty_ || live_.empty() || KeyLess(live_.back(), &b)) {
    live_.push_back(&b);
    liveCallbacks_.push_back(b.frameCallbacks_);
    return;
  }
  const auto at = std::upper_bound(live_.begin(), live_.end(), &b, KeyLess);
  // Must come before the insert into live_, which invalidates `at` and with it the index.
  liveCallbacks_.insert(liveCallbacks_.begin() + (at - live_.begin()), b.frameCallbacks_);
  live_.insert(at, &b);
}

void Lifecycle::RemoveLive(Behaviour& b) {
  if (!b.inLive_) return;
  b.inLive_ = false;
  // A linear search, because a dirty list is out of key order and a binary search could miss the
  // entry.
  auto it = std::find(live_.begin(), live_.end(), &b);
  if (it == live_.end()) return;
  liveCallbacks_.erase(liveCallbacks_.begin() + (it - live_.begin()));
  live_.erase(it);
}

void Lifecycle::SortLive() {
  if (!liveDirty_) return;
  std::stable_sort(live_.begin(), live_.end(), KeyLess);
  // The sort moved only live_, so the callback sets are written again to match it.
  for (std::size_t i = 0; i < live_.size(); ++i) liveCallbacks_[i] = live_[i]->frameCallbacks_;
  liveDirty_ = false;
}

void Lifecycle::Forget(Behaviour& b) {
  RemoveLive(b);
  if (b.pendingStart_) {
    b.pendingStart_ = false;
    std::erase(pendingStart_, &b);
  }
}

// Runs rounds until nobody in the queue is ready, with a limit of 64 so that Starts which keep
// waking new behaviours cannot hold the frame forever. What is left stays queued for the next
// start point.
void Lifecycle::StartPoint() {
  // Behaviours woken by a Start get theirs in the next round of the same start point.
  for (int round = 0; round < 64 && !pendingStart_.empty(); ++round) {
    SnapshotBuffer<Behaviour*>::Lease due(startLists_);
    for (Behaviour* b : pendingStart_) {
      // Disabled or inactive behaviours are passed over but stay in the queue until they can
      // start.
      if (b->IsAlive() && !b->destroySent_ && b->isActiveAndEnabled() && Hierarchy::IsLive(*b->gameObject_)) {
        due->push_back(b);
      }
    }
    if (due->empty()) return;
    SortKeepingEquals(*due, KeyLess);
    // The flag drives the erase below, taking the whole round out in one sweep. It also has to be
    // clear before any Start runs, so that a behaviour put back in the queue is there once.
    for (Behaviour* b : *due) b->pendingStart_ = false;
    std::erase_if(pendingStart_, [](const Behaviour* b) { return !b->pendingStart_; });
    passes_.Enter();
    for (Behaviour* b : *due) {
      if (!b->IsAlive() || b->destroySent_ || b->started_) continue;
      // An earlier Start of this round switched it off, so it goes back to waiting instead of
      // losing its Start.
      if (!b->isActiveAndEnabled()) {
        b->pendingStart_ = true;
        pendingStart_.push_back(b);
        continue;
      }
      b->started_ = true;
      Guard([b] { b->Start(); });
    }
    passes_.Leave();
  }
}

void Lifecycle::RunPass(void (Behaviour::*callback)()) {
  SortLive();
  // For a callback other than the three below all bits stay set, which lets in every behaviour
  // with at least one frame callback.
  unsigned bit = ~0u;
  if (callback == &Behaviour::FixedUpdate) {
    bit = kFixedUpdateCallback;
  } else if (callback == &Behaviour::Update) {
    bit = kUpdateCallback;
  } else if (callback == &Behaviour::LateUpdate) {
    bit = kLateUpdateCallback;
  }
  // The pass walks the list as it was when it began.
  SnapshotBuffer<Behaviour*>::Lease snapshot(passLists_);
  // From the kept callback sets: the behaviours that sit the pass out are not touched at all.
  for (std::size_t i = 0; i < live_.size(); ++i) {
    if ((liveCallbacks_[i] & bit) != 0) snapshot->push_back(live_[i]);
  }
  passes_.Enter();
  for (Behaviour* b : *snapshot) {
    // Requiring started_ keeps a frame callback from running ahead of Start, for instance on a
    // behaviour woken since the last start point.
    if (!b->IsAlive() || b->destroySent_ || !b->started_ || !b->enabled_) continue;
    const GameObject& go = *b->gameObject_;
    if (!go.activeInHierarchy_ || !Hierarchy::IsLive(go)) continue;
    Guard([b, callback] { (b->*callback)(); });
  }
  passes_.Leave();
}

void Lifecycle::ForEachLive(bool requireActiveAndEnabled, const std::function<void(Behaviour&)>& fn) {
  SortLive();
  // A copy, since fn may wake or destroy behaviours and so change live_ during the walk.
  const std::vector<Behaviour*> snapshot = live_;
  passes_.Enter();
  for (Behaviour* b : snapshot) {
    if (!b->IsAlive() || b->destroySent_ || !b->awoken_) continue;
    const GameObject& go = *b->gameObject_;
    if (!Hierarchy::IsLive(go)) continue;
    if (requireActiveAndEnabled && (!b->enabled_ || !go.activeInHierarchy_)) continue;
    Guard([&] { fn(*b); });
  }
  passes_.Leave();
}

void Lifecycle::SendTrigger(GameObject& go, bool enter, const Ref<Collider>& other) {
  if (!go.IsAlive() || go.destroying_ || !Hierarchy::IsLive(go) || !go.activeInHierarchy_) return;
  // Trigger notices come every step while things cross trigger volumes: the list lives in storage kept between them.
  SnapshotBuffer<Behaviour*>::Lease list(triggerLists_);
  for (const auto& c : go.components_) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) list->push_back(b);
  }
  passes_.Enter();
  for (Behaviour* b : *list) {
    // enabled_ is not asked: a disabled behaviour that is awake still gets trigger notices.
    if (!b->IsAlive() || b->destroySent_ || !b->awoken_) continue;
    Guard([&] {
      if (enter) {
        b->OnTriggerEnter(other);
      } else {
        b->OnTriggerExit(other);
      }
    });
  }
  passes_.Leave();
}

void Lifecycle::Clear() {
  pendingStart_.clear();
  live_.clear();
  liveCallbacks_.clear();
}

}  // namespace engine::detail
