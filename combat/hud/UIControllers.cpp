/*
 * Logs the panel's type name when the multiplayer deathmatch controller is initialized and
 * uninitialized.
 */
#include "combat/hud/UIControllers.h"

#include <string>

#include "engine/core/Log.h"

void UIController_DM_2TeamsMultiplayer::Initialize(engine::Ref<MatchUIBehaviorBase> behaviorBase) {
  UserInterfaceControllerBase::Initialize(behaviorBase);
  engine::Log::Info("Initializing UI Controller: " + std::string(m_Behavior->TypeName()));
}

void UIController_DM_2TeamsMultiplayer::Uninitialize() {
  // The panel may be gone by now; the name is then logged as empty.
  const std::string name = m_Behavior ? std::string(m_Behavior->TypeName()) : std::string();
  engine::Log::Info("Uninitializing UI Controller: " + name);
}
