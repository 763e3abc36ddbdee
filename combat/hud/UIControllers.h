#pragma once

#include "combat/hud/MatchUIBehaviorBase.h"
#include "combat/hud/UserInterfaceControllerBase.h"

// The UI controller of the master-driven round deathmatch and its online variant; logs the panel it binds.
class UIController_DM_2TeamsMultiplayer : public UserInterfaceControllerBase {
 public:
  void Initialize(engine::Ref<MatchUIBehaviorBase> behaviorBase) override;
  void Uninitialize() override;
};

// The UI controller of the offline round deathmatch and of the kill-count team deathmatch.
class UIController_DM_2TeamsSingleplayer : public UserInterfaceControllerBase {};

class UIController_ShootRange : public UserInterfaceControllerBase {};
