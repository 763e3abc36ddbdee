/*
 * Sets up a match whose course the test decides, so that panels can be tried against a hub. Build
 * makes the stub controller and the hub, registers the local player and binds a panel to the
 * controller. It has to run before the accessors or EndMatch, since they go through the handles it
 * fills.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/save/SaveDataManager.h"
#include "app/shared/GameSharedData.h"
#include "backend/PlayerRankAndExp.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/PlayerController.h"
#include "content/hud/HudBuilders.h"
#include "content/items/ItemIds.h"
#include "content/menus/MatchPanels.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "menus/PanelQueueManager.h"
#include "menus/match/MatchPanels.h"
#include "menus/match/Results_ExpDetailsAnimated.h"
#include "menus/match/Results_TeamDetails.h"
#include "modes/DM_2TeamsBase.h"
#include "tests/combat/match/TestMatchController.h"
#include "tests/support/ContextFixture.h"

namespace menus_match_test {

// A two-team controller that the test steers by hand: the local side, the points and the published outcome.
class StubTwoTeams : public DM_2TeamsBase {
  ENGINE_TYPE(StubTwoTeams, "Tests.StubTwoTeams", DM_2TeamsBase)

 public:
  StubTwoTeams() = default;
  StubTwoTeams(const StubTwoTeams&) = default;

  int LocalTeam = 1;

  void SetupTeams() override {
    // The base runs first, so the tokens set here are the ones that remain. LocalTeam must be 1 or
    // 2 by now: 3 - LocalTeam gives 2 for team 1 and 1 for team 2.
    DM_2TeamsBase::SetupTeams();
    MyTeamToken(TeamToken(LocalTeam));
    EnemyTeamToken(TeamToken(3 - LocalTeam));
  }
  // Kills add no points here, so the points a test sets stay as they are.
  void HandleAddingScoreToKiller(DamageArgs) override {}
};

using Outcome = MatchResultArgs::MatchResults;

// A stub match with the local character registered, and a panel of the given template bound to it.
class MatchPanelsFixture : public test_support::GameContentFixture {
 protected:
  // The formula gives 100 for a win, 40 otherwise and 10 per point of score: a win with a score of
  // 7 brings 100 + 70 = 170. It is set anew for each test, so a test may clear it.
  MatchPanelsFixture() {
    SaveData& save = SaveDataManager::SaveData();
    save.SetItem1ID(InventoryItemID(std::string(ItemIds::AssaultRifle)));
    save.SetItem2ID(InventoryItemID(std::string(ItemIds::Shotgun)));
    save.SetUtilityID(InventoryItemID(std::string(ItemIds::Grenade)));
    *GameSharedData::MatchExpFormulaData = MatchExpFormulaData{100, 40, 10};
  }

  void Build(std::string_view panelTemplate, int localTeam = 1,
             ModesData::ModeType type = ModesData::ModeType::Rounds) {
    // On a second Build the old match is destroyed only after the new one is made, so a test that
    // builds again destroys the panel and the hub itself first.
    match = std::make_unique<TestMatch<StubTwoTeams>>(
        [&](StubTwoTeams& c, MatchManager& hub) {
          c.LocalTeam = localTeam;
          c.GameModeType = type;
          WithPanelParent(c, hub);
        },
        "MatchManager");
    mode = match->controller;
    hub = match->hub;
    me = Character("Me");
    mode->SetControllerPlayer(me);
    Profile()->Name("Me");
    Profile()->AuthID("me");
    Profile()->TeamToken(TeamToken(localTeam));
    // The profile is filled in first, so the hub gets a player who already has a name, an id and a
    // team.
    hub->AddPlayer(Profile());
    panel = engine::Instantiate(engine::Templates::Get<MatchUIBehaviorBase>(panelTemplate),
                                engine::Ref<engine::Transform>(&hub->UIBehaviourParent->transform()));
    // A failed ASSERT leaves only Build, not the test that called it.
    ASSERT_TRUE(panel);
    panel->Initialize(engine::Ref<IMatchController>(mode));
  }

  // A character that never wakes: enough for a profile the hub and the panels read.
  static engine::Ref<PlayerController> Character(const std::string& name) {
    engine::Ref<engine::GameObject> body = engine::GameObject::Create(name);
    body->SetActive(false);
    engine::Ref<PlayerTeamController> team = body->AddComponent<PlayerTeamController>();
    team->HealthController = body->AddComponent<HealthControllerFramework>();
    engine::Ref<PlayerController> player = body->AddComponent<PlayerController>();
    team->Player = player;
    return player;
  }

  std::shared_ptr<PlayerTeamProfile> Profile() const { return me->PlayerSharedData(); }

  // Another player of the match, not played here.
  std::shared_ptr<PlayerTeamProfile> AddOther(const std::string& name, int team, int score) {
    std::shared_ptr<PlayerTeamProfile> p = Character(name)->PlayerSharedData();
    p->AuthID(name);
    p->Name(name);
    p->TeamToken(TeamToken(team));
    p->Score(score);
    p->IsControllable(false);
    hub->AddPlayer(p);
    return p;
  }

  engine::Ref<UIBehavior_2TeamsDeathmatch> TwoTeams() const { return panel.As<UIBehavior_2TeamsDeathmatch>(); }
  engine::Ref<Results_ExpDetailsAnimated> ExpPanel() const { return TwoTeams()->ResultsPanelExpDetails; }
  engine::Ref<Results_TeamDetails> TeamPanel() const { return TwoTeams()->ResultsPanelTeamDetails; }

  // The match ends with `result` and the hub moves to the results.
  void EndMatch(Outcome result) {
    // The outcome is published before the state changes, so it is there when the panel enters the
    // results.
    mode->FetchResults(MatchResultArgs(result, result));
    hub->SetState(MatchState::Results);
  }

  static void Tap(const engine::Component& panelPart) {
    // Calls the listeners directly, with no pointer event; the button has to be on the same object
    // as the part.
    panelPart.GetComponent<engine::Button>()->onClick.Invoke();
  }

  // Declared first and so destroyed last, after the handles below.
  std::unique_ptr<TestMatch<StubTwoTeams>> match;
  engine::Ref<StubTwoTeams> mode;
  engine::Ref<MatchManager> hub;
  engine::Ref<PlayerController> me;
  engine::Ref<MatchUIBehaviorBase> panel;
};

}  // namespace menus_match_test
