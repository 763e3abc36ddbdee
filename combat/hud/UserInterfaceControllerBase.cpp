/*
 * Links panel and controller to each other; `behaviorBase` is dereferenced, so it must name a
 * panel.
 */
#include "combat/hud/UserInterfaceControllerBase.h"

#include "combat/hud/MatchUIBehaviorBase.h"

void UserInterfaceControllerBase::Initialize(engine::Ref<MatchUIBehaviorBase> behaviorBase) {
  m_Behavior = behaviorBase;
  *behaviorBase->UserInterfaceController = shared_from_this();
}
