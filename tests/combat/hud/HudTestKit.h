#pragma once

#include <string>
#include <vector>

#include "combat/hud/MatchUIBehaviorBase.h"
#include "combat/match/MatchControllerBase.h"
#include "combat/match/MatchManager.h"
#include "combat/match/TeamToken.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/testing/QuietOptions.h"
#include "engine/ui/RectTransform.h"

namespace hud_test {

// Teams 1 and 2, the local side 1.
class TestModeBase : public MatchControllerBase {
  ENGINE_TYPE_INFO(TestModeBase, "Tests.TestModeBase", MatchControllerBase)

 public:
  bool CanShootNow() override { return true; }
  void Initialize(engine::Ref<MatchManager> manager) override {
    MatchControllerBase::Initialize(manager);
    manager->SetTeams({TeamToken(1), TeamToken(2)});
    manager->SetMyTeamToken(TeamToken(1));
  }

 protected:
  TestModeBase() = default;
  TestModeBase(const TestModeBase&) = default;
};

// Stand-ins named as the mode classes, so that the type tests by name hold.
class ShootRange : public TestModeBase {
  ENGINE_TYPE(ShootRange, "Tests.ShootRange", TestModeBase)

 public:
  ShootRange() = default;
};

class DM_2TeamsMultiplayer : public TestModeBase {
  ENGINE_TYPE(DM_2TeamsMultiplayer, "Tests.DM_2TeamsMultiplayer", TestModeBase)

 public:
  DM_2TeamsMultiplayer() = default;
};

// An online variant: it needs its own panel row.
class DM_2TeamsOnline : public DM_2TeamsMultiplayer {
  ENGINE_TYPE(DM_2TeamsOnline, "Tests.DM_2TeamsOnline", DM_2TeamsMultiplayer)

 public:
  DM_2TeamsOnline() = default;
};

// A mode no UI controller is made for.
class Sandbox : public TestModeBase {
  ENGINE_TYPE(Sandbox, "Tests.Sandbox", TestModeBase)

 public:
  Sandbox() = default;
};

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
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Match");
  go->SetActive(false);
  engine::Ref<C> controller = go->AddComponent<C>();
  engine::Ref<MatchManager> hub = go->AddComponent<MatchManager>();
  hub->MatchControllers = {engine::Ref<IMatchController>(controller)};
  engine::Ref<engine::GameObject> parent = engine::GameObject::Create("UIParent");
  hub->UIBehaviourParent = parent->AddComponent<engine::RectTransform>();
  go->SetActive(true);
  return controller;
}

}  // namespace hud_test
