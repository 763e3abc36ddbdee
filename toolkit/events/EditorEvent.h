#pragma once

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace toolkit {

// A callback list wired by scene and template set-up, as a designer wires it. Persistent listeners are declared
// field values: a copy of the object keeps them, and a target inside the copied tree is re-pointed to the copy's
// counterpart. Listeners added by code at run time are not copied.
template<class... Args>
class EditorEvent {
 public:
  EditorEvent() = default;

  // A method of a scene object; skipped once the target is destroyed.
  template<class T>
  void AddPersistentListener(const engine::Ref<T>& target, void (T::*method)(Args...)) {
    if (target.IsNull() || method == nullptr) throw std::invalid_argument("EditorEvent: null persistent listener");
    PersistentCall call;
    call.target = target.template As<engine::Object>();
    call.invoke = [method](engine::Object& obj, Args... args) {
      if (T* self = dynamic_cast<T*>(&obj)) (self->*method)(args...);
    };
    persistent_.push_back(std::move(call));
  }
  // A call that needs no target (a static function).
  void AddPersistentListener(std::function<void(Args...)> fn) {
    if (!fn) throw std::invalid_argument("EditorEvent: empty persistent listener");
    PersistentCall call;
    call.targetless = std::move(fn);
    persistent_.push_back(std::move(call));
  }
  int GetPersistentEventCount() const { return static_cast<int>(persistent_.size()); }
  void RemoveAllPersistentListeners() { persistent_.clear(); }

  // Run-time listeners; the token removes one again.
  int AddListener(std::function<void(Args...)> fn) { return runtime_.Subscribe(std::move(fn)); }
  // Ends with `owner`.
  int AddListener(const engine::Object& owner, std::function<void(Args...)> fn) {
    return runtime_.Subscribe(owner.LifeToken(), std::move(fn));
  }
  void RemoveListener(int token) { runtime_.Unsubscribe(token); }
  void RemoveAllListeners() { runtime_.Clear(); }

  // Persistent listeners first, then run-time ones; a throwing listener stops the rest and reaches the caller.
  void Invoke(Args... args) {
    const std::vector<PersistentCall> calls = persistent_;  // a listener may rewire this event
    for (const PersistentCall& call : calls) {
      if (call.targetless) {
        call.targetless(args...);
      } else if (engine::Object* obj = call.target.TryGetObject()) {
        call.invoke(*obj, args...);
      }
    }
    runtime_.Invoke(args...);
  }

 private:
  struct PersistentCall {
    engine::Ref<engine::Object> target;
    std::function<void(engine::Object&, Args...)> invoke;
    std::function<void(Args...)> targetless;
  };

  std::vector<PersistentCall> persistent_;
  engine::Event<Args...> runtime_;
};

}  // namespace toolkit
