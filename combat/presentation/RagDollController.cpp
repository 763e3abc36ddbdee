/*
 * Moves a skin's bones between three conditions: animated, falling and frozen. Awake records the
 * bones' local poses and puts them to sleep; AddForceAtPoint wakes them, pushes those near the hit
 * and schedules a freeze. DisableRagdoll leads back to the recorded pose from any condition.
 * IsSleeping tells whether the bones are held, and the pending freeze is a single handle that is
 * cancelled before a new one replaces it.
 */
#include "combat/presentation/RagDollController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "toolkit/routines/SequenceBuilder.h"

using engine::Vector3;

RagDollController::RagDollController() = default;
RagDollController::RagDollController(const RagDollController& other) = default;
RagDollController::~RagDollController() = default;

void RagDollController::Awake() {
  m_BindPose->clear();
  for (const engine::Ref<engine::Rigidbody>& body : rigidbodies) {
    if (engine::Rigidbody* b = body.TryGet()) {
      m_BindPose->push_back({b->transform().localPosition(), b->transform().localRotation()});
    } else {
      // An empty slot still gets an entry, so that index i means the same bone in both lists.
      m_BindPose->push_back({Vector3::zero(), engine::Quaternion::identity()});
    }
  }
  // Comes after the recording, because it puts the bones back on the recorded poses.
  DisableRagdoll();
}

// Stops the timed sequence from outliving the component.
void RagDollController::OnDestroy() { CancelPendingFreeze(); }

void RagDollController::SetBonesActive(bool active) {
  // Bones on the skin's own object would take the controller with them; a skin of that shape keeps them live.
  const engine::GameObject* own = &gameObject();
  for (const engine::Ref<engine::Rigidbody>& body : rigidbodies) {
    if (engine::Rigidbody* b = body.TryGet(); b != nullptr && &b->gameObject() != own) b->gameObject().SetActive(active);
  }
  for (const engine::Ref<engine::Collider>& collider : colliders) {
    if (engine::Collider* c = collider.TryGet(); c != nullptr && &c->gameObject() != own) {
      c->gameObject().SetActive(active);
    }
  }
}

void RagDollController::HoldBones() {
  // Held bones take no part in physics at all: their objects leave the world, while their transforms still follow
  // the skin, until the ragdoll falls.
  SetBonesActive(false);
  // Applies to all colliders and bodies, including those on the skin's own object, which
  // SetBonesActive leaves active.
  for (const engine::Ref<engine::Collider>& collider : colliders) {
    if (engine::Collider* c = collider.TryGet()) c->SetIsTrigger(true);
  }
  for (const engine::Ref<engine::Rigidbody>& body : rigidbodies) {
    if (engine::Rigidbody* b = body.TryGet()) {
      b->SetIsKinematic(true);
      b->Sleep();
    }
  }
}

void RagDollController::DisableRagdoll() {
  // A freeze left over from an earlier death must not stop a later fall.
  CancelPendingFreeze();
  if (engine::Animator* animator = ragdollAnimator.TryGet()) animator->SetEnabled(true);
  HoldBones();
  RestoreBindPose();
  IsSleeping = true;
}

void RagDollController::FreezeRagdoll() {
  CancelPendingFreeze();
  if (engine::Animator* animator = ragdollAnimator.TryGet()) animator->SetEnabled(false);
  HoldBones();
  IsSleeping = true;
}

void RagDollController::EnableRagdoll() {
  // The animator goes off first, so it does not compete with the simulation for the bones.
  if (engine::Animator* animator = ragdollAnimator.TryGet()) animator->SetEnabled(false);
  // The objects must be back in the world before their bodies are woken.
  SetBonesActive(true);
  for (const engine::Ref<engine::Collider>& collider : colliders) {
    if (engine::Collider* c = collider.TryGet()) c->SetIsTrigger(false);
  }
  for (const engine::Ref<engine::Rigidbody>& body : rigidbodies) {
    if (engine::Rigidbody* b = body.TryGet()) {
      b->SetIsKinematic(false);
      b->WakeUp();
    }
  }
  IsSleeping = false;
}

void RagDollController::AddForceAtPoint(const Vector3& force, const Vector3& position, engine::ForceMode forceMode,
                                        float radius, float freezeAfter) {
  // Held bones are kinematic and would not respond to a force. A ragdoll already falling is not
  // reset, so a second push adds to its motion.
  if (IsSleeping) EnableRagdoll();
  for (const engine::Ref<engine::Rigidbody>& body : rigidbodies) {
    engine::Rigidbody* b = body.TryGet();
    if (b == nullptr) continue;
    // The body's box is that of its colliders; a bare body is a point at its position.
    engine::Bounds bounds(b->transform().position(), Vector3::zero());
    bool first = true;
    for (const engine::Ref<engine::Collider>& collider : b->GetComponents<engine::Collider>()) {
      if (first) {
        bounds = collider->bounds();
        first = false;
      } else {
        bounds.Encapsulate(collider->bounds());
      }
    }
    // A point inside the box has distance 0. With radius 0.5, a bone 0.3 away is pushed and one
    // exactly 0.5 away is not.
    if (Vector3::Distance(bounds.ClosestPoint(position), position) < radius) {
      b->AddForceAtPosition(force, position, forceMode);
    }
  }
  if (freezeAfter == 0.0f) return;
  // A new push restarts the wait: with freezeAfter 3, pushes at 0 s and 1 s freeze the bones at 4
  // s, not 3 s.
  CancelPendingFreeze();
  engine::Ref<RagDollController> self(this);
  *m_PendingFreeze = HalvernTools::SequenceBuilder::Sequence()
                         ->WaitForSeconds(freezeAfter)
                         ->Append([self] {
                           RagDollController* ragdoll = self.TryGet();
                           if (ragdoll == nullptr) return;
                           // Drops the handle first, so that FreezeRagdoll finds nothing pending
                           // and does not destroy the sequence now running.
                           ragdoll->m_PendingFreeze->reset();
                           if (!ragdoll->IsSleeping) ragdoll->FreezeRagdoll();
                         })
                         ->Run();
}

bool RagDollController::IsFreezePending() const { return static_cast<bool>(*m_PendingFreeze); }

void RagDollController::FetchAllComponents() {
  // Inactive children are left out, so the bones must be active when this runs; held bones would
  // be missed.
  colliders = GetComponentsInChildren<engine::Collider>(false);
  rigidbodies = GetComponentsInChildren<engine::Rigidbody>(false);
  ragdollAnimator = GetComponent<engine::Animator>();
}

void RagDollController::RestoreBindPose() {
  const std::vector<BonePose>& pose = *m_BindPose;
  // Stops at the shorter list: bodies added after Awake have no recorded pose and stay where they
  // are.
  for (std::size_t i = 0; i < rigidbodies.size() && i < pose.size(); ++i) {
    if (engine::Rigidbody* b = rigidbodies[i].TryGet()) {
      b->transform().SetLocalPositionAndRotation(pose[i].localPosition, pose[i].localRotation);
    }
  }
}

void RagDollController::CancelPendingFreeze() {
  std::shared_ptr<HalvernTools::SequenceBuilder>& pending = *m_PendingFreeze;
  if (pending) pending->Destroy();
  pending.reset();
}
