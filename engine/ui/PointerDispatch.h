#pragma once

#include <exception>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

// Delivery of UI events to handler components: H is a handler interface, `call` invokes it on one handler.
class PointerDispatch {
 public:
  // True when the object has a handler of kind H that can take events now (active, and enabled if a behaviour).
  template<class H>
  static bool CanHandle(const GameObject& go) {
    if (!go.activeInHierarchy()) return false;
    for (const Ref<H>& h : go.GetComponents<H>()) {
      if (Live(h)) return true;
    }
    return false;
  }

  // The nearest object, `go` itself or an ancestor, with a handler of kind H; null when none.
  template<class H>
  static Ref<GameObject> FindHandler(const Ref<GameObject>& go) {
    for (GameObject* g = go.TryGet(); g != nullptr;) {
      if (CanHandle<H>(*g)) return Ref<GameObject>(g);
      Ref<Transform> parent = g->transform().parent();
      g = parent ? &parent->gameObject() : nullptr;
    }
    return Ref<GameObject>();
  }

  // Calls every live handler of kind H on `go`, each guarded; true when there was one.
  template<class H, class F>
  static bool Execute(const Ref<GameObject>& go, F&& call) {
    GameObject* g = go.TryGet();
    if (g == nullptr || !g->activeInHierarchy()) return false;
    bool any = false;
    for (const Ref<H>& h : g->GetComponents<H>()) {
      // A handler may switch off or destroy the ones after it.
      if (!Live(h)) continue;
      any = true;
      try {
        call(*h.TryGet());
      } catch (const std::exception& e) {
        Log::Exception(e);
      } catch (...) {
        Log::Error("Exception of unknown type in a UI event handler");
      }
    }
    return any;
  }

  // Execute on FindHandler<H>(go); returns the object that handled it, or null.
  template<class H, class F>
  static Ref<GameObject> ExecuteHierarchy(const Ref<GameObject>& go, F&& call) {
    Ref<GameObject> target = FindHandler<H>(go);
    if (target) Execute<H>(target, call);
    return target;
  }

 private:
  template<class H>
  static bool Live(const Ref<H>& h) {
    H* handler = h.TryGet();
    if (handler == nullptr) return false;
    if (auto* b = dynamic_cast<Behaviour*>(handler)) return b->isActiveAndEnabled();
    return true;
  }
};

}  // namespace engine
