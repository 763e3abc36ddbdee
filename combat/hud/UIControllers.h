#pragma once

#include "combat/hud/UIBehavior_2TeamsDeathmatch.h"
#include "combat/hud/UserInterfaceControllerBase.h"

// The UI controller of the master-driven round deathmatch and its online variant; logs the panel it binds.
class UIController_DM_2TeamsMultiplayer : public UserInterfaceControllerBase {
 public:
  void Initialize(engine::Ref<MatchUIBehaviorBase> behaviorBase) override;
  void Uninitialize() override;

 private:
  engine::Ref<UIBehavior_2TeamsDeathmatch> UIBehavior() const;
  void RegisterUIListeners() {}
};

// The UI controller of the offline round deathmatch and of the kill-count team deathmatch.
class UIController_DM_2TeamsSingleplayer : public UserInterfaceControllerBase {
 private:
  engine::Ref<UIBehavior_2TeamsDeathmatch> UIBehavior() const;
  void RegisterUIListeners() {}
};

class UIController_ShootRange : public UserInterfaceControllerBase {};
