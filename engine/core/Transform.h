#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Transform;

// Told when the world pose of the transform it watches may have changed, or its object's layer or active state
// did, or the object or one of its components was destroyed. A transform tells its watchers once when its pose changes after it was last read, so a watcher reads the pose
// when told to hear of the next change (a watcher that lets a change pass unread hears of the object again when it
// changes layer or comes back into play).
class TransformWatcher {
 public:
  TransformWatcher() = default;
  TransformWatcher(const TransformWatcher&) = delete;
  TransformWatcher& operator=(const TransformWatcher&) = delete;
  virtual ~TransformWatcher();

  // Null stops watching.
  void Watch(Transform* transform);
  Transform* watched() const { return watched_; }

 protected:
  virtual void TransformChanged() = 0;

 private:
  friend class Transform;
  Transform* watched_ = nullptr;
  TransformWatcher* next_ = nullptr;
};

// Pose and place in the hierarchy. Owns the child objects, in sibling order. World values are cached and
// recomputed only after a change above them.
class Transform final : public Component {
  ENGINE_TYPE_INFO(Transform, "Engine.Transform", Component)

 public:
  Transform();
  ~Transform() override;

  Ref<Transform> parent() const { return Ref<Transform>(parent_); }
  // keepWorldPose: the world position, rotation and (as far as it can) scale stay as they are.
  void SetParent(Ref<Transform> parent, bool keepWorldPose = true);
  Ref<Transform> root() const;
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too

  int childCount() const { return static_cast<int>(children_.size()); }
  // Throws std::out_of_range.
  Ref<Transform> GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);  // clamped to the sibling range
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // A direct child by name; "a/b" walks down one child per part. Null when none.
  Ref<Transform> Find(std::string_view name) const;

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  // Product of the scales up the chain (exact only without rotated non-uniform scale).
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  void SetForward(const Vector3& direction) { SetRotation(Quaternion::LookRotation(direction)); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  // Rotation only.
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const;
  // Rotation and scale, no translation.
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;

 private:
  friend class detail::Graveyard;
  friend class detail::Hierarchy;
  friend class detail::Lifecycle;
  friend class detail::World;
  friend class GameObject;
  friend class TransformWatcher;

  void MarkDirty();
  void NotifyWatchers();
  void UpdateCache() const;

  Transform* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  Vector3 localPosition_;
  Quaternion localRotation_ = Quaternion::identity();
  Vector3 localScale_ = Vector3::one();

  mutable bool dirty_ = true;
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_ = Quaternion::identity();
  mutable Vector3 worldScale_ = Vector3::one();
  TransformWatcher* watchers_ = nullptr;
};

}  // namespace engine
