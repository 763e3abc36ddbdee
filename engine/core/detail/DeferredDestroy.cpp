/*
 * Queues destruction requests with a due time and carries them out when Process runs. Request
 * turns away what may not be destroyed and stores the rest; Process moves the due entries to a
 * separate list and hands each to DestroyNow, which picks the Graveyard call by the object's type.
 * DestroyNow can also be called directly, so it repeats the refusals.
 */
#include "engine/core/detail/DeferredDestroy.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/detail/AssetStore.h"
#include "engine/core/detail/DueTime.h"
#include "engine/core/detail/Graveyard.h"
#include "engine/core/detail/TemplateStore.h"

namespace engine::detail {

void DeferredDestroy::Request(Object& obj, float delay) {
  if (!obj.IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(&obj)) {
    if (templates_.IsRoot(*go)) {
      Log::Error("Destroying assets is not permitted to avoid data loss.");
      return;
    }
  } else if (dynamic_cast<Transform*>(&obj) != nullptr) {
    Log::Error("Destroying the transform component is not allowed; destroy the game object instead.");
    return;
  } else if (dynamic_cast<Component*>(&obj) == nullptr && assets_.IsRegistered(obj)) {
    Log::Error("Destroying assets is not permitted to avoid data loss.");
    return;
  }
  const TimeState& t = ctx_.TimeValues();
  // The delay counts from the clock of the step that is running, while Process compares against
  // the frame time.
  const double now = t.inFixedStep ? t.fixedTime : t.time;
  // A negative delay counts as zero. The life watch lets Process recognise an object that is gone
  // without following the raw pointer.
  pending_.push_back({&obj, obj.Watch(), now + std::max(0.0f, delay)});
}

void DeferredDestroy::Process() {
  const double now = ctx_.TimeValues().time;
  // OnDestroy may ask for more destruction: that runs in the same frame end.
  for (int round = 0; round < 16 && !pending_.empty(); ++round) {
    // The due objects get their own list because OnDestroy may append to pending_ while they are
    // being destroyed.
    SnapshotBuffer<Object*>::Lease due(dueLists_);
    // What is not due yet stays in its place, in its order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      Pending& p = pending_[i];
      if (p.life.expired()) continue;
      // With the tolerance, an entry due at 0.3 is taken when the clock reads 0.2999999.
      if (p.due <= now + kDueEpsilon) {
        due->push_back(p.obj);
      } else {
        // Closes the gaps in place: with A and C waiting and B due between them, C moves to slot 1
        // and the erase below cuts off the tail.
        if (kept != i) pending_[kept] = std::move(p);
        ++kept;
      }
    }
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(kept), pending_.end());
    if (due->empty()) return;
    for (Object* o : *due) {
      // An earlier entry may already have ended this one, for instance when its parent was
      // destroyed or it was requested twice.
      if (o->IsAlive()) DestroyNow(*o);
    }
  }
}

void DeferredDestroy::DestroyNow(Object& obj) {
  if (!obj.IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(&obj)) {
    if (templates_.IsRoot(*go)) {
      Log::Error("Destroying assets is not permitted to avoid data loss.");
      return;
    }
    graveyard_.DestroyObjects(std::span<GameObject* const>(&go, 1), true);
  } else if (auto* c = dynamic_cast<Component*>(&obj)) {
    if (dynamic_cast<Transform*>(c) != nullptr) {
      Log::Error("Destroying the transform component is not allowed; destroy the game object instead.");
      return;
    }
    graveyard_.DestroyComponent(*c);
  } else {
    if (assets_.IsRegistered(obj)) {
      Log::Error("Destroying assets is not permitted to avoid data loss.");
      return;
    }
    graveyard_.DestroyLoose(obj);
  }
}

}  // namespace engine::detail
