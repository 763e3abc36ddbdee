/*
 * Ties a collider to the physics world. Construction registers it, destruction unregisters it, and
 * a setter tells the world only when its value really changes. The world queries first have the
 * world sync this collider's state, then read its geometry; outside the world they fall back to
 * the object's position or to the point passed in. The state can be null or have no world, so
 * calls made through it test both first.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

Collider::Collider() { physics_detail::PhysicsWorldImpl::Current().Register(*this); }

// state_ is left out of the copied members, so the copy registers as a collider of its own.
Collider::Collider(const Collider& other)
    : Component(other), enabled_(other.enabled_), isTrigger_(other.isTrigger_) {
  physics_detail::PhysicsWorldImpl::Current().Register(*this);
}

Collider::~Collider() {
  if (state_->get() != nullptr && (*state_)->world != nullptr) (*state_)->world->Unregister(*this);
}

void Collider::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (auto* s = state_->get(); s != nullptr && s->world != nullptr) s->world->ColliderFlagsChanged(*this, false);
}

void Collider::SetIsTrigger(bool value) {
  if (isTrigger_ == value) return;
  isTrigger_ = value;
  if (auto* s = state_->get(); s != nullptr && s->world != nullptr) s->world->ColliderFlagsChanged(*this, true);
}

void Collider::ShapeChanged() {
  if (auto* s = state_->get(); s != nullptr && s->world != nullptr) s->world->ColliderShapeChanged(*this);
}

bool Collider::RefuseInvalid(const char* what, bool ok) const {
  if (ok) return false;
  Log::Error("{0}: refused an invalid {1} for '{2}'", TypeName(), what, name());
  return true;
}

Ref<Rigidbody> Collider::attachedRigidbody() const { return gameObject().GetComponent<Rigidbody>(); }

Bounds Collider::bounds() const {
  physics_detail::ColliderState* s = state_->get();
  // The sync must come before inWorld and the geometry are read below.
  if (s != nullptr && s->world != nullptr) s->world->SyncOne(*s, true);
  Bounds b;
  if (s == nullptr || !s->inWorld) {
    b.center = transform().position();
    return b;
  }
  Vector3 mn;
  Vector3 mx;
  physics_detail::PhysicsWorldImpl::ColliderBox(*s, mn, mx);
  b.SetMinMax(mn, mx);
  return b;
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
  physics_detail::ColliderState* s = state_->get();
  if (s != nullptr && s->world != nullptr) s->world->SyncOne(*s, true);
  if (s == nullptr || !s->inWorld) return position;
  return geom::ClosestPoint(s->geom, position);
}

}  // namespace engine
