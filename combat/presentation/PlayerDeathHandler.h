#pragma once

#include "app/ordering/OrderableBehaviour.h"
#include "combat/match/DamageArgs.h"
#include "combat/match/HealthState.h"
#include "combat/match/MatchState.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class HealthControllerFramework;
class PlayerController;
class PlayerInventoryController;
class PlayerSkinAttributes;
class PlayerSkinController;

// Puts a dying character into its dead state, throws its ragdoll at the hit and shows the death effect; brings it
// back alive at its spawn pose on respawn and at every pre-round.
class PlayerDeathHandler : public OrderableBehaviour {
  ENGINE_TYPE(PlayerDeathHandler, "Tarnvale.Gameplay.PlayerDeathHandler", OrderableBehaviour)

 public:
  PlayerDeathHandler() = default;

  // Set on the template.
  engine::Ref<HealthControllerFramework> HealthController;
  engine::Ref<PlayerController> Player;
  engine::Ref<PlayerInventoryController> PlayerInventory;
  engine::Ref<PlayerSkinController> SkinsController;
  // The current skin, from the skin controller's event.
  engine::NonSerialized<engine::Ref<PlayerSkinAttributes>> Skin;

  // The spawn pose, taken once when the handler is created.
  engine::Vector3 StartPos() const { return *m_StartPos; }
  engine::Quaternion StartRot() const { return *m_StartRot; }

  virtual void HealthController_OnStateChange(HealthState newState, DamageArgs args);
  // Idle when becomeActive, else inactive; alive with health 1, ragdoll off, at the spawn pose.
  virtual void Respawn(bool becomeActive);

  void OrderedAwake() override;
  void OrderedOnDestroy() override;

 private:
  void SkinsController_OnSkinChanged(engine::Ref<PlayerSkinAttributes> skin);
  void MatchManager_OnStateChanged(MatchState lastState, MatchState newState);

  engine::NonSerialized<engine::Vector3> m_StartPos;
  engine::NonSerialized<engine::Quaternion> m_StartRot;
};
