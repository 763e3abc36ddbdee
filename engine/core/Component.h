#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class Behaviour;
class GameObject;
class Transform;
namespace detail {
class Graveyard;
class Hierarchy;
class Lifecycle;
class World;

// The callbacks of every step and frame, as bits.
inline constexpr unsigned kFixedUpdateCallback = 1u;
inline constexpr unsigned kUpdateCallback = 2u;
inline constexpr unsigned kLateUpdateCallback = 4u;

// Which of them T defines in place of Behaviour's empty ones. One that cannot be told from here (out of reach,
// overloaded, or T no behaviour at all) counts as defined.
template<class T>
constexpr unsigned FrameCallbacksOf() {
  unsigned out = 0;
  if constexpr (requires { &T::FixedUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) out |= kFixedUpdateCallback;
  } else {
    out |= kFixedUpdateCallback;
  }
  if constexpr (requires { &T::Update; }) {
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) out |= kUpdateCallback;
  } else {
    out |= kUpdateCallback;
  }
  if constexpr (requires { &T::LateUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) out |= kLateUpdateCallback;
  } else {
    out |= kLateUpdateCallback;
  }
  return out;
}

}  // namespace detail

// A part of a GameObject. The object owns it; game code reaches others through Ref.
class Component : public Object {
  ENGINE_TYPE_INFO(Component, "Engine.Component", Object)

 public:
  ~Component() override;

  // The owning object; valid for the component's whole life.
  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  const std::string& name() const override;
  void SetName(std::string name) override;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  // Same as on the owning object (defined in GameObject.h).
  template<class T>
  Ref<T> GetComponent() const;
  template<class T>
  std::vector<Ref<T>> GetComponents() const;
  template<class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const;
  template<class T>
  std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
  template<class T>
  Ref<T> GetComponentInParent(bool includeInactive = false) const;
  template<class T>
  std::vector<Ref<T>> GetComponentsInParent(bool includeInactive = false) const;

 protected:
  Component() = default;
  // A copy belongs to no object until the clone attaches it.
  Component(const Component& other) : Object(other), frameCallbacks_(other.frameCallbacks_) {}

 private:
  friend class detail::Graveyard;
  friend class detail::Lifecycle;
  friend class detail::World;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  // The per-frame callbacks its class defines, so that a pass passes over the rest; every one unless known.
  unsigned frameCallbacks_ = ~0u;
};

}  // namespace engine

#include "engine/core/GameObject.h"
