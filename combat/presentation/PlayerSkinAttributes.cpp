/*
 * Moves the skin's left-hand target to a position; without a target nothing happens.
 */
#include "combat/presentation/PlayerSkinAttributes.h"

void PlayerSkinAttributes::SetLeftHandTargetPosition(const engine::Vector3& leftHandPos) {
  if (engine::Transform* target = LeftHandTarget.TryGet()) target->SetPosition(leftHandPos);
}
