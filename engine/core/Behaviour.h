#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

// Defined by the physics library.
class Collider;

// Identity of an invoked method: its member pointer.
struct InvokeKey {
  const std::type_info* type = nullptr;
  std::array<unsigned char, 16> bytes{};
  bool operator==(const InvokeKey& o) const { return *type == *o.type && bytes == o.bytes; }

  template<class C>
  static InvokeKey Of(void (C::*method)()) {
    static_assert(sizeof(method) <= 16, "member pointer too large");
    InvokeKey key;
    key.type = &typeid(method);
    std::memcpy(key.bytes.data(), &method, sizeof(method));
    return key;
  }
};

// A component with an enabled flag and the engine's callbacks. Order among behaviours in every pass: the class's
// execution order, then scene (load order, the persistent scene last), then object creation, then component order.
class Behaviour : public Component {
  ENGINE_TYPE_INFO(Behaviour, "Engine.Behaviour", Component)

 public:
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  // OnEnable / OnDisable run at once when the object is active in the hierarchy.
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

  // The first segment runs inside this call. Ended with the object's destruction or deactivation.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

  // Calls this->*method after `seconds` of scaled time, then every `repeatRate` seconds when it is above zero.
  template<class C>
  void Invoke(void (C::*method)(), float seconds, float repeatRate = -1.0f) {
    C* self = dynamic_cast<C*>(this);
    if (self == nullptr) throw std::invalid_argument("Invoke: the method is not one of this component's");
    InvokeImpl(InvokeKey::Of(method), seconds, repeatRate, [self, method] { (self->*method)(); });
  }
  template<class C>
  void InvokeRepeating(void (C::*method)(), float seconds, float repeatRate) {
    Invoke(method, seconds, repeatRate);
  }
  template<class C>
  void CancelInvoke(void (C::*method)()) {
    CancelInvokeImpl(InvokeKey::Of(method));
  }
  void CancelInvoke();
  template<class C>
  bool IsInvoking(void (C::*method)()) const {
    return IsInvokingImpl(InvokeKey::Of(method));
  }
  bool IsInvoking() const;

  // Callbacks. Awake and OnEnable run when the object is first active in the hierarchy (inside AddComponent or
  // Instantiate when it already is); Start once before the first step, Update or LateUpdate after that.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // Sent by physics to every behaviour of an active object, enabled or not.
  virtual void OnTriggerEnter(Ref<Collider> /*other*/) {}
  virtual void OnTriggerExit(Ref<Collider> /*other*/) {}

 protected:
  Behaviour() = default;
  // Declared state (enabled) is copied; engine bookkeeping starts fresh.
  Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

 private:
  friend class detail::Graveyard;
  friend class detail::Lifecycle;

  void InvokeImpl(const InvokeKey& key, float seconds, float repeatRate, std::function<void()> call);
  void CancelInvokeImpl(const InvokeKey& key);
  bool IsInvokingImpl(const InvokeKey& key) const;

  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableSent_ = false;  // OnEnable ran and OnDisable has not since
  bool inLive_ = false;
  bool pendingStart_ = false;
  bool destroySent_ = false;
};

}  // namespace engine
