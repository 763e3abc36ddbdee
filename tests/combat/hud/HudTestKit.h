#pragma once

#include <string>
#include <vector>

#include "combat/hud/MatchUIBehaviorBase.h"
#include "combat/match/MatchManager.h"
#include "engine/core/GameObject.h"
#include "tests/combat/match/TestMatchController.h"
#include "tests/support/ContextFixture.h"

namespace hud_test {

// Stand-ins named as the mode classes, so that the type tests by name hold.
TEST_MATCH_CONTROLLER_NAMED(DM_2TeamsMultiplayer, TestMatchController);
// An online variant: it needs its own panel row.
TEST_MATCH_CONTROLLER_NAMED(DM_2TeamsOnline, DM_2TeamsMultiplayer);
// A mode no UI controller is made for.
TEST_MATCH_CONTROLLER_NAMED(Sandbox, TestMatchController);

class RecordingPanel : public MatchUIBehaviorBase {
  ENGINE_TYPE(RecordingPanel, "Tests.RecordingPanel", MatchUIBehaviorBase)

 public:
  RecordingPanel() = default;
  void HandleNewState(MatchState newState) override { handled.push_back(newState); }
  std::vector<MatchState> handled;
};

// A hub with one controller of type C, activated, and a UI parent.
template<class C>
engine::Ref<C> MakeHub() {
  return TestMatch<C>(WithPanelParent).controller;
}

}  // namespace hud_test
