#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Transform;
namespace detail {
class Graveyard;
class Hierarchy;
class Lifecycle;
class World;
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
  Component(const Component& other) : Object(other) {}

 private:
  friend class detail::Graveyard;
  friend class detail::Lifecycle;
  friend class detail::World;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
};

}  // namespace engine

#include "engine/core/GameObject.h"
