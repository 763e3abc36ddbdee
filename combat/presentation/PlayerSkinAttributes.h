#pragma once

#include "app/items/InventoryItem.h"
#include "combat/presentation/RagDollController.h"
#include "combat/weapons/IItemSockets.h"
#include "engine/anim/Animator.h"
#include "engine/anim/TwoBoneIKConstraint.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

// The root component of every skin template: its animator and the sockets and bones the character uses.
class PlayerSkinAttributes : public InventoryItem, public IItemSockets {
  ENGINE_TYPE(PlayerSkinAttributes, "Tarnvale.Gameplay.PlayerSkinAttributes", InventoryItem)

 public:
  PlayerSkinAttributes() = default;

  // All set in the template.
  engine::Ref<engine::Animator> Animator;
  engine::Ref<engine::Transform> item1Parent;
  engine::Ref<engine::Transform> item2Parent;
  engine::Ref<engine::Transform> utilityParent;
  // The skin's physical bones.
  engine::Ref<RagDollController> RagdollController;
  engine::Ref<engine::Transform> leftFootBone;
  engine::Ref<engine::Transform> rightFootBone;
  engine::Ref<engine::Transform> LeftHandTarget;
  engine::Ref<engine::TwoBoneIKConstraint> LeftHandIK;

  // Moves LeftHandTarget there when it is set.
  void SetLeftHandTargetPosition(const engine::Vector3& leftHandPos);

  // IItemSockets
  engine::Ref<engine::Transform> Item1Socket() override { return item1Parent; }
  engine::Ref<engine::Transform> Item2Socket() override { return item2Parent; }
  engine::Ref<engine::Transform> UtilitySocket() override { return utilityParent; }
};
