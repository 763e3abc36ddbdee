#include "combat/player/AimAssistTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/RefList.h"
#include "engine/core/Transform.h"

bool AimAssistTarget::Active() const { return enabled() && gameObject().activeInHierarchy(); }

void AimAssistTarget::OnEnable() {
  engine::AddOnce(*AimAssistTargets, *this);
  // Measured from where it is now: a delta from the world origin would lead a new target by its whole position.
  *LastPos = transform().position();
  *MoveDelta = engine::Vector3::zero();
}

void AimAssistTarget::OnDisable() { engine::RemoveFrom(*AimAssistTargets, *this); }

void AimAssistTarget::FixedUpdate() {
  const engine::Vector3 position = transform().position();
  *MoveDelta = position - *LastPos;
  *LastPos = position;
}
