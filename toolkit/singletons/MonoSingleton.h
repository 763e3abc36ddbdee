#pragma once

#include "engine/core/Destroy.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/SerializedBases.h"

// Scene singleton: the first component of T that wakes registers itself; a later one takes its whole object down.
//
// Subclasses put their creation work in OnAwake and their teardown in OnDestroyed. Both run only for the
// registered instance: a duplicate is disabled at once (no OnEnable, Start or Update) and never runs either,
// so it cannot subscribe to anything or start work in the frame before its object goes.
template<class T>
class MonoSingleton : public toolkit::SerializedBehaviour {
  ENGINE_TYPE_INFO(MonoSingleton, "MonoSingleton", toolkit::SerializedBehaviour)

 public:
  // The registered instance as stored: no liveness test.
  static engine::Ref<T> Instance() { return *instance; }
  static bool IsInitialized() { return static_cast<bool>(*instance); }

  void Awake() final {
    engine::Ref<T>& current = *instance;
    if (current) {
      SetEnabled(false);
      engine::Destroy(&gameObject());
      return;
    }
    current = engine::Ref<T>(static_cast<T*>(this));
    registered_ = true;
    OnAwake();
  }

  void OnDestroy() final {
    if (!registered_) return;
    engine::Ref<T>& current = *instance;
    if (current.TryGet() == static_cast<T*>(this)) current = nullptr;
    OnDestroyed();
  }

 protected:
  MonoSingleton() = default;
  MonoSingleton(const MonoSingleton& other) : SerializedBehaviour(other) {}

  // Creation work of the registered instance, right after it registered.
  virtual void OnAwake() {}
  // Teardown of the registered instance, after the registration is cleared.
  virtual void OnDestroyed() {}

 private:
  inline static engine::PerContext<engine::Ref<T>> instance;
  bool registered_ = false;
};
