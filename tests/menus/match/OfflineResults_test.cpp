/*
 * Plays an offline round deathmatch in the rounds arena to its results screen, then checks what
 * that screen shows and where its home button leads. The first test drives the real match: it
 * wipes out team 2 twice, compares the experience gained with the formula, and taps through the
 * experience panel and the team panel in the order the screen queues them. The second test needs
 * no match: it puts the online mode and the scene loader beside a bare panel and follows the home
 * button to the main menu scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/scenes/ScenesLoaderManager.h"
#include "app/seams/MenuEvents.h"
#include "combat/hud/UIManager.h"
#include "content/arena/ArenaModes.h"
#include "content/hud/HudBuilders.h"
#include "content/scenes/SceneBuilders.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "menus/UILeaderboardsManager.h"
#include "menus/match/MatchPanels.h"
#include "menus/match/Results_ExpDetailsAnimated.h"
#include "menus/match/Results_TeamDetails.h"
#include "modes/online/DM_2PhotonTeamsMultiplayer.h"
#include "tests/modes/OfflineModesRig.h"

namespace menus_match_test {
namespace {

class OfflineResultsTest : public modes_test::OfflineModeFixture {
 protected:
  // The component passed in must sit on the same object as the Button, since the lookup does not
  // search children or parents.
  static void Tap(const engine::Component& c) { c.GetComponent<engine::Button>()->onClick.Invoke(); }
};

TEST_F(OfflineResultsTest, AnOfflineRoundDeathmatchEndsOnItsResultsScreenAndLeavesByTheHomeButton) {
  *GameSharedData::MatchExpFormulaData = MatchExpFormulaData{100, 40, 10};
  Build(content::arena::BuildArenaRoundsScene);
  Step();
  // The active UI is held by its base type, so the cast can come back empty; the assert below
  // stops the test before the panel is used.
  const engine::Ref<UIBehavior_2TeamsDeathmatch> panel =
      engine::Ref<MatchUIBehaviorBase>(*Tarnvale::Gameplay::UIManager::Instance()->m_CurrentActiveUI)
          .As<UIBehavior_2TeamsDeathmatch>();
  ASSERT_TRUE(panel);
  const Profile me = hub->GetPlayer();
  ASSERT_TRUE(me);

  // The score as it stands when the results come; a kill on its way may land later.
  int scoreAtResults = -1;
  // The lambda writes to a local by reference, so the subscription is dropped by its token before
  // the test leaves this scope.
  const int resultsToken = MatchManager::OnStateChanged->Subscribe([&](MatchState, MatchState state) {
    if (state == MatchState::Results) scoreAtResults = me->Score();
  });
  // Two wiped rounds win the match, which is why the team's points must read "2" afterwards.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(RunUntilState(MatchState::RoundRunning, 20.0f));
    Step();
    EXPECT_TRUE(panel->InRoundPanel->activeSelf());
    const std::string timer = panel->InRoundTimerText->text;
    EXPECT_TRUE(!timer.empty() && timer.back() == 's') << timer;
    KillTeam(2, me);
    // The pause between rounds has to pass first, or the next turn would wait on a state left over
    // from this round.
    ASSERT_TRUE(RunUntil([&] { return hub->GetState() != MatchState::RoundPaused; }, 5.0f));
  }
  ASSERT_TRUE(RunUntilState(MatchState::Results, 5.0f));
  EXPECT_EQ(panel->MyTeamPoints[0]->text, "2");
  EXPECT_TRUE(panel->MatchResultsPanel->activeSelf());
  EXPECT_TRUE(panel->MyTeamWinsTitle->activeSelf());
  MatchManager::OnStateChanged->Unsubscribe(resultsToken);
  ASSERT_GT(scoreAtResults, 0);
  // The gain is 100 for the win plus 10 for each point of score: a score of 8 gives 180. The 40 in
  // the formula data plays no part in a win.
  EXPECT_EQ(panel->FinalExpData().totalExp, panel->StartExpData().totalExp + 100 + 10 * scoreAtResults);

  // The experience panel first, then both teams.
  const engine::Ref<Results_ExpDetailsAnimated> exp = panel->ResultsPanelExpDetails;
  EXPECT_TRUE(exp->gameObject().activeSelf());
  // The text is read only after 3.5 seconds, when it must show the full amount and no longer a
  // value on the way.
  StepSeconds(3.5f);
  EXPECT_EQ(exp->KillsEXPCountText->text, "+" + std::to_string(10 * scoreAtResults) + " XP");
  Tap(*exp);
  const engine::Ref<Results_TeamDetails> teams = panel->ResultsPanelTeamDetails;
  ASSERT_TRUE(teams->gameObject().activeSelf());
  EXPECT_EQ(teams->MyLeaderboardParent->childCount(), 5);
  EXPECT_EQ(teams->EnemyLeaderboardParent->childCount(), 5);
  int mine = 0;
  // Each row carries the marker object for the local player, and it may be active on one of the
  // ten rows only.
  for (const auto& row : *teams->entries) mine += row->MyEntryObject->activeSelf() ? 1 : 0;
  EXPECT_EQ(mine, 1);
  // A win costs nothing.
  EXPECT_TRUE(panel->ItemLostCardAnimator->cards->empty());
  Tap(*teams);

  int home = 0;
  const int token = UIEvents::Game_Results_HomeButton->Subscribe([&home] { ++home; });
  Tap(*panel->MatchResultsPanel->transform().Find("HomeButton"));
  EXPECT_EQ(home, 1);
  UIEvents::Game_Results_HomeButton->Unsubscribe(token);
}

// A client that never reached the realtime service goes home at once from the online match's results.
TEST_F(OfflineResultsTest, TheHomeButtonOfTheOnlineResultsLeadsToTheMainMenu) {
  // Both objects stand before the panel is made, so the button has a mode and a loader to act on
  // when it is tapped.
  engine::GameObject::Create("Core")->AddComponent<ScenesLoaderManager>();
  engine::GameObject::Create("Mode")->AddComponent<DM_2PhotonTeamsMultiplayer>();
  const engine::Ref<UIBehavior_2TeamsDeathmatch> panel =
      engine::Instantiate(engine::Templates::Get<UIBehavior_2TeamsDeathmatch>(content::hud::kTwoTeamsPanel));
  panel->MatchResultsPanel->SetActive(true);
  Step();
  Tap(*panel->MatchResultsPanel->transform().Find("HomeButton"));
  StepSeconds(1.0f);
  EXPECT_TRUE(engine::SceneManager::GetSceneByPath(content::scenes::kMainMenuScene).isLoaded());
}

}  // namespace
}  // namespace menus_match_test
