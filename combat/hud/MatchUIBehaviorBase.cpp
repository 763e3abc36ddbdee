/*
 * Passes match state changes on to the derived panel between Awake and OnDestroy.
 */
#include "combat/hud/MatchUIBehaviorBase.h"

#include "combat/hud/IUserInterfaceController.h"
#include "combat/match/MatchManager.h"

void MatchUIBehaviorBase::Awake() {
  MatchManager::OnStateChanged->Subscribe(this, &MatchUIBehaviorBase::MatchManager_OnStateChanged);
}

void MatchUIBehaviorBase::OnDestroy() {
  MatchManager::OnStateChanged->Unsubscribe(this, &MatchUIBehaviorBase::MatchManager_OnStateChanged);
}

void MatchUIBehaviorBase::Initialize(engine::Ref<IMatchController> controller) {
  *Controller = controller;
  *IsInitialized = true;
}

void MatchUIBehaviorBase::MatchManager_OnStateChanged(MatchState, MatchState newState) {
  // States heard before Initialize are dropped, not queued, so a derived panel has to set its own
  // first look.
  if (*IsInitialized) HandleNewState(newState);
}
