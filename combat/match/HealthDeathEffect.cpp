/*
 * Listens to the state changes of the health component on the same object while enabled, and
 * spawns the effect at its own pose on each change to Dead.
 */
#include "combat/match/HealthDeathEffect.h"

#include "combat/match/HealthControllerFramework.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"

void HealthDeathEffect::OnEnable() {
  m_Health = GetComponent<HealthControllerFramework>();
  // Used without a test, so the object must carry a health component.
  const engine::Ref<HealthControllerFramework>& health = m_Health;
  health->OnStateChange.Subscribe(this, &HealthDeathEffect::Health_OnStateChange);
}

void HealthDeathEffect::OnDisable() {
  const engine::Ref<HealthControllerFramework>& health = m_Health;
  // The health component may be destroyed before this one is disabled; then there is nothing left
  // to unsubscribe from.
  if (health) health->OnStateChange.Unsubscribe(this, &HealthDeathEffect::Health_OnStateChange);
}

void HealthDeathEffect::Health_OnStateChange(HealthState newState, DamageArgs /*args*/) {
  if (newState != HealthState::Dead) return;
  engine::Transform& self = transform();
  const engine::Ref<engine::Transform> parent = AttachEffectToSpawnPosition ? engine::Ref<engine::Transform>(self)
                                                                            : engine::Ref<engine::Transform>();
  engine::Instantiate(Effect, self.position(), self.rotation(), parent);
}
