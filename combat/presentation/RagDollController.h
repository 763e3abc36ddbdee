#pragma once

#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace HalvernTools {
class SequenceBuilder;
}

// Switches a skin's bones between animated (asleep: kinematic, colliders as triggers, their objects inactive) and
// simulated, and freezes them where they fell a while after a push.
class RagDollController : public engine::Behaviour {
  ENGINE_TYPE(RagDollController, "Tarnvale.Gameplay.RagDollController", engine::Behaviour)

 public:
  RagDollController();
  RagDollController(const RagDollController& other);
  ~RagDollController() override;

  // Filled on the template.
  std::vector<engine::Ref<engine::Collider>> colliders;
  std::vector<engine::Ref<engine::Rigidbody>> rigidbodies;
  bool IsSleeping = false;
  engine::Ref<engine::Animator> ragdollAnimator;

  // Animated again: bones kinematic, asleep and back on their bind pose; any pending freeze is dropped.
  void DisableRagdoll();
  // Neither animated nor simulated: the bones stay where they fell.
  void FreezeRagdoll();
  // Simulated: bones solid, dynamic and awake.
  void EnableRagdoll();
  // Wakes the ragdoll, pushes every bone whose bounds come within `radius` of `position`, and freezes it
  // `freezeAfter` seconds of game time later (never when 0).
  void AddForceAtPoint(const engine::Vector3& force, const engine::Vector3& position, engine::ForceMode forceMode,
                       float radius, float freezeAfter);
  // Authoring: the colliders and bodies of this object and its active children, and this object's animator.
  void FetchAllComponents();

  // Whether a freeze is still to come.
  bool IsFreezePending() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  struct BonePose {
    engine::Vector3 localPosition;
    engine::Quaternion localRotation;
  };
  // Bones kinematic, asleep and their colliders triggers: they no longer fall or stop shots.
  void HoldBones();
  // The bones' objects (never this one) in or out of the world.
  void SetBonesActive(bool active);
  void RestoreBindPose();
  void CancelPendingFreeze();

  // Where the animation holds the bones; our animator does not pose them, so the ragdoll puts them back.
  engine::NonSerialized<std::vector<BonePose>> m_BindPose;
  engine::NonSerialized<std::shared_ptr<HalvernTools::SequenceBuilder>> m_PendingFreeze;
};
