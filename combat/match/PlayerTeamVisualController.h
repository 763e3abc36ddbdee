#pragma once

#include <memory>

#include "combat/match/DamageArgs.h"
#include "combat/match/HealthState.h"
#include "combat/match/TeamToken.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"

class HealthControllerFramework;
class PlayerController;
class PlayerTeamProfile;

// Shows the enemy marker over a living character of the other side.
class PlayerTeamVisualController : public engine::Behaviour {
  ENGINE_TYPE(PlayerTeamVisualController, "Tarnvale.Gameplay.PlayerTeamVisualController", engine::Behaviour)

 public:
  PlayerTeamVisualController() = default;

  engine::Ref<PlayerController> Player;
  engine::Ref<HealthControllerFramework> HealthController;
  engine::Ref<engine::GameObject> EnemyIndicator;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // The local side is read only here: a later change of it alone does not re-evaluate the marker.
  void Refresh(TeamToken side);
  void Profile_OnTeamTokenChanged(TeamToken token);
  void HealthController_OnStateChange(HealthState newState, DamageArgs args);
  std::shared_ptr<PlayerTeamProfile> Profile() const;

  engine::NonSerialized<std::weak_ptr<PlayerTeamProfile>> m_Profile;
  engine::NonSerialized<int> m_TeamTokenToken{0};
};
