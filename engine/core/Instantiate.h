#pragma once

#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

namespace detail {
struct InstantiateArgs {
  bool hasPose = false;
  Vector3 position;
  Quaternion rotation = Quaternion::identity();
  Transform* parent = nullptr;
  bool worldPositionStays = false;
};
// Null for a null parent; a destroyed parent throws MissingReferenceException.
inline Transform* ParentOf(const Ref<Transform>& parent) { return parent.IsNull() ? nullptr : parent.operator->(); }
// Clones `original` (an object tree, the tree of a component, or an asset) and returns the copy's counterpart.
Object* InstantiateObject(Object& original, const InstantiateArgs& args);
}  // namespace detail

// Copies a template or a live object: active flags and declared field values are kept, Refs that pointed inside
// the original point at the copy's counterparts, events and run-time state start empty, the root is named
// "Name(Clone)", and pose and parent are set before the copy's Awake. Without a parent the copy lands in the
// active scene (or in the scene or template being built).
Ref<GameObject> Instantiate(const Ref<GameObject>& original);
Ref<GameObject> Instantiate(const Ref<GameObject>& original, Ref<Transform> parent, bool worldPositionStays = false);
Ref<GameObject> Instantiate(const Ref<GameObject>& original, const Vector3& position, const Quaternion& rotation);
Ref<GameObject> Instantiate(const Ref<GameObject>& original, const Vector3& position, const Quaternion& rotation,
                            Ref<Transform> parent);

// A component's whole object is copied and the copy's matching component returned; an asset is copied alone.
template<class T>
Ref<T> Instantiate(const Ref<T>& original) {
  Object& o = *original.template As<Object>();
  return Ref<T>(dynamic_cast<T*>(detail::InstantiateObject(o, {})));
}
template<class T>
Ref<T> Instantiate(const Ref<T>& original, Ref<Transform> parent, bool worldPositionStays = false) {
  Object& o = *original.template As<Object>();
  detail::InstantiateArgs args;
  args.parent = detail::ParentOf(parent);
  args.worldPositionStays = worldPositionStays;
  return Ref<T>(dynamic_cast<T*>(detail::InstantiateObject(o, args)));
}
template<class T>
Ref<T> Instantiate(const Ref<T>& original, const Vector3& position, const Quaternion& rotation,
                   Ref<Transform> parent = nullptr) {
  Object& o = *original.template As<Object>();
  detail::InstantiateArgs args;
  args.hasPose = true;
  args.position = position;
  args.rotation = rotation;
  args.parent = detail::ParentOf(parent);
  return Ref<T>(dynamic_cast<T*>(detail::InstantiateObject(o, args)));
}

}  // namespace engine
