/*
 * Keeps each transform's local pose as the stored truth and derives the world pose from it on
 * demand. The setters write local values and call MarkDirty, which flags the subtree and tells
 * watchers; position(), rotation() and lossyScale() go through UpdateCache, which refreshes the
 * parents first and then clears the flag. The point and vector conversions walk the parent chain
 * with local values instead of using the cache. Watchers form a singly linked list threaded
 * through the watchers themselves, so attaching and detaching allocate nothing.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/detail/World.h"

namespace engine {

namespace {
// An axis scaled to zero has no inverse, so it yields 0 instead of infinity: (6, 4, 5) by (2, 0,
// 1) gives (3, 0, 5).
Vector3 Divide(const Vector3& v, const Vector3& s) {
  auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}
}  // namespace

// Unlinks first, so the transform's list is not left pointing at a destroyed watcher.
TransformWatcher::~TransformWatcher() { Watch(nullptr); }

void TransformWatcher::Watch(Transform* transform) {
  if (transform == watched_) return;
  if (watched_ != nullptr) {
    // link is the address of the pointer that leads to the current node, either the list head or a
    // predecessor's next_, so unlinking the first watcher needs no special case.
    for (TransformWatcher** link = &watched_->watchers_; *link != nullptr; link = &(*link)->next_) {
      if (*link == this) {
        *link = next_;
        break;
      }
    }
  }
  watched_ = transform;
  next_ = nullptr;
  if (transform != nullptr) {
    // New watchers go in at the head. One added during NotifyWatchers is therefore not reached by
    // that pass.
    next_ = transform->watchers_;
    transform->watchers_ = this;
  }
}

Transform::Transform() = default;

Transform::~Transform() {
  // The object's other components may outlive its transform by a moment; their watchers let go here.
  for (TransformWatcher* w = watchers_; w != nullptr;) {
    TransformWatcher* next = w->next_;
    // With watched_ cleared, a later Watch or the watcher's destructor does not touch this
    // transform's memory.
    w->watched_ = nullptr;
    w->next_ = nullptr;
    w = next;
  }
}

void Transform::NotifyWatchers() {
  for (TransformWatcher* w = watchers_; w != nullptr;) {
    // A watcher may stop watching while it is told.
    TransformWatcher* next = w->next_;
    w->TransformChanged();
    w = next;
  }
}

void Transform::SetParent(Ref<Transform> parent, bool keepWorldPose) {
  Transform* p = parent.IsNull() ? nullptr : parent.operator->();
  Context::Scope scope(OwnerContext());
  detail::WorldOf(*this).SetParent(*this, p, keepWorldPose);
}

Ref<Transform> Transform::root() const {
  const Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return Ref<Transform>(const_cast<Transform*>(t));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

Ref<Transform> Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) throw std::out_of_range("Transform child out of bounds");
  return Ref<Transform>(&children_[static_cast<std::size_t>(index)]->transform());
}

int Transform::GetSiblingIndex() const {
  const GameObject& go = gameObject();
  // Siblings of a root are the other roots of its scene. An object with neither parent nor scene
  // has no list and reports 0.
  const auto* list = parent_ != nullptr ? &parent_->children_ : (go.scene_ != nullptr ? &go.scene_->roots : nullptr);
  if (list == nullptr) return 0;
  for (std::size_t i = 0; i < list->size(); ++i) {
    if ((*list)[i].get() == &go) return static_cast<int>(i);
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  GameObject& go = gameObject();
  auto* list = parent_ != nullptr ? &parent_->children_ : (go.scene_ != nullptr ? &go.scene_->roots : nullptr);
  if (list == nullptr || list->empty()) return;
  auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == &go; });
  if (it == list->end()) return;
  const auto from = static_cast<std::size_t>(it - list->begin());
  // With four siblings, index 9 becomes 3 and index -2 becomes 0.
  const auto to = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list->size()) - 1));
  if (from < to) {
    // Only the span between the two places shifts: moving A in A B C D from 0 to 2 gives B C A D.
    std::rotate(list->begin() + static_cast<std::ptrdiff_t>(from), list->begin() + static_cast<std::ptrdiff_t>(from) + 1,
                list->begin() + static_cast<std::ptrdiff_t>(to) + 1);
  } else if (from > to) {
    // The other direction: moving D in A B C D from 3 to 1 gives A D B C.
    std::rotate(list->begin() + static_cast<std::ptrdiff_t>(to), list->begin() + static_cast<std::ptrdiff_t>(from),
                list->begin() + static_cast<std::ptrdiff_t>(from) + 1);
  }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

// Takes the first child that matches each part and does not backtrack: if two children are called
// "a" and only the second has a "b", "a/b" finds nothing.
Ref<Transform> Transform::Find(std::string_view name) const {
  const Transform* t = this;
  std::string_view rest = name;
  while (true) {
    const auto slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    const Transform* next = nullptr;
    for (const auto& child : t->children_) {
      if (child->name() == part) {
        next = &child->transform();
        break;
      }
    }
    if (next == nullptr) return Ref<Transform>();
    t = next;
    if (slash == std::string_view::npos) break;
    // For "a/b" the first round matches "a" and leaves "b"; the second finds no slash, so its
    // match is the result.
    rest = rest.substr(slash + 1);
  }
  return Ref<Transform>(const_cast<Transform*>(t));
}

void Transform::MarkDirty() {
  // A dirty transform's whole subtree is dirty already.
  if (dirty_) return;
  // Set before the watchers are told, so one that reads the pose in TransformChanged gets
  // recomputed values. That read clears the flag again, which lets the next change be announced.
  dirty_ = true;
  if (watchers_ != nullptr) NotifyWatchers();
  for (const auto& child : children_) child->transform().MarkDirty();
}

void Transform::UpdateCache() const {
  if (!dirty_) return;
  // The parent's accessors refresh its own cache first, so a clean transform has clean ancestors.
  // MarkDirty relies on this when it stops at a transform that is already dirty.
  if (parent_ != nullptr) {
    worldRotation_ = parent_->rotation() * localRotation_;
    worldScale_ = Vector3::Scale(parent_->lossyScale(), localScale_);
    worldPosition_ = parent_->TransformPoint(localPosition_);
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldPosition_ = localPosition_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
  localRotation_ = q;
  MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
  localPosition_ = p;
  localRotation_ = q;
  // One call after both writes, so a watcher that reads at once sees the new position and rotation
  // together.
  MarkDirty();
}

Vector3 Transform::position() const {
  UpdateCache();
  return worldPosition_;
}

void Transform::SetPosition(const Vector3& p) {
  // The parent's inverse turns the world point into a local one: under an unrotated parent at x =
  // 10 with scale 2, world x = 16 is stored as 3.
  localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(p) : p;
  MarkDirty();
}

Quaternion Transform::rotation() const {
  UpdateCache();
  return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
  // World rotation is parent times local, so the parent's inverse has to be applied from the left.
  localRotation_ = parent_ != nullptr ? Quaternion::Inverse(parent_->rotation()) * q : q;
  MarkDirty();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  // The position is converted through the parent alone, so setting this transform's rotation
  // afterwards does not move it.
  SetPosition(p);
  SetRotation(q);
}

Vector3 Transform::lossyScale() const {
  UpdateCache();
  return worldScale_;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  // Scale, then rotate, then translate: with scale 2 and local position x = 1, an unrotated
  // transform maps x = 3 to 7 before the parent applies its own step.
  const Vector3 local = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
  return parent_ != nullptr ? parent_->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  // The recursion undoes the outermost ancestor first. Each level then reverses TransformPoint:
  // subtract the position, undo the rotation, divide by the scale.
  const Vector3 inParent = parent_ != nullptr ? parent_->InverseTransformPoint(p) : p;
  return Divide(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }

Vector3 Transform::TransformVector(const Vector3& v) const {
  const Vector3 local = localRotation_ * Vector3::Scale(localScale_, v);
  return parent_ != nullptr ? parent_->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  const Vector3 inParent = parent_ != nullptr ? parent_->InverseTransformVector(v) : v;
  // As in InverseTransformPoint, a zero scale axis comes back as 0.
  return Divide(Quaternion::Inverse(localRotation_) * inParent, localScale_);
}

}  // namespace engine
