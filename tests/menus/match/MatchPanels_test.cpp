/*
 * Checks the match panels against a stub match: each test builds a panel, moves the hub through
 * its states or publishes results through the controller, and reads the panel's objects. Much is
 * checked right after the call, with no frame stepped, because the panels react to the change
 * itself. Tests that build more than once destroy the panel and the hub in between. The results
 * tests go on through the queue, tapping one panel away to bring up the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MatchPanelsRig.h"
#include "app/seams/MenuEvents.h"
#include "app/settings/GameBalancingSettings.h"
#include "engine/core/Destroy.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace menus_match_test {
namespace {

using MatchPanelsTest = MatchPanelsFixture;

TEST_F(MatchPanelsTest, TheTimerFollowsTheShownPanelInEachModesFormat) {
  struct Case {
    const char* name;
    bool killCount;
    float secondsLeft;
    const char* expected;
  };
  // Half a second over, so that the frame stepped does not drop a whole second.
  const std::vector<Case> cases{
      {"RoundsOverAMinute", false, 75.5f, "1m 15s"},
      {"RoundsUnderAMinute", false, 45.5f, "45s"},
      {"KillsOverAMinute", true, 75.5f, "1:15"},
      {"KillsUnderAMinute", true, 5.5f, "0:05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.killCount ? content::menus::kTwoTeamsScorePanel : content::hud::kTwoTeamsPanel);
    // The length is counted from now, so 75.5 s less one frame still reads as 75 whole seconds, or
    // 1m 15s.
    hub->SetTimer(GameSharedData::GetTime(), c.secondsLeft);
    hub->SetState(MatchState::RoundStarted);
    Step();
    EXPECT_EQ(TwoTeams()->InRoundTimerText->text, c.expected);
    // A panel without timer text leaves the last one as it was.
    hub->SetState(MatchState::RoundEnded);
    // Were the text still updated, two seconds would have taken 1m 15s down to 1m 13s.
    StepSeconds(2.0f);
    EXPECT_EQ(TwoTeams()->InRoundTimerText->text, c.expected);
    engine::DestroyImmediate(&panel->gameObject());
    engine::DestroyImmediate(&hub->gameObject());
  }
}

TEST_F(MatchPanelsTest, EachPhaseShowsItsOwnPanelAndTicksKeepIt) {
  Build(content::hud::kTwoTeamsPanel);
  const engine::Ref<UIBehavior_2TeamsDeathmatch> p = TwoTeams();
  const std::vector<engine::Ref<engine::GameObject>> all{p->PreRoundPanel, p->InRoundPanel, p->RoundDrawPanel,
                                                         p->RoundEndPanel, p->MatchResultsPanel};
  // Collects every active panel of the five, so a match with a single entry also proves that the
  // other four are off.
  const auto shown = [&] {
    std::vector<engine::Ref<engine::GameObject>> out;
    for (const auto& go : all) {
      if (go->activeSelf()) out.push_back(go);
    }
    return out;
  };
  *mode->Round = 2;
  hub->SetState(MatchState::PreRoundStart);
  EXPECT_EQ(shown(), std::vector{p->PreRoundPanel});
  EXPECT_EQ(p->RoundText->text, "2");
  hub->SetState(MatchState::RoundStarted);
  EXPECT_EQ(shown(), std::vector{p->InRoundPanel});
  // These states arrive while a round is on and bring no panel of their own, so the shown one must
  // stay.
  for (MatchState tick : {MatchState::RoundRunning, MatchState::MatchTimerUpdated, MatchState::RoundPaused}) {
    hub->SetState(tick);
    EXPECT_EQ(shown(), std::vector{p->InRoundPanel}) << static_cast<int>(tick);
  }
  hub->SetState(MatchState::RoundDraw);
  EXPECT_EQ(shown(), std::vector{p->RoundDrawPanel});
  hub->SetState(MatchState::RoundEnded);
  EXPECT_EQ(shown(), std::vector{p->RoundEndPanel});
  EndMatch(Outcome::MyTeam);
  EXPECT_EQ(shown(), std::vector{p->MatchResultsPanel});
}

TEST_F(MatchPanelsTest, RoundOutcomesAndPointsShowFromTheControllersOwnValues) {
  Build(content::hud::kTwoTeamsPanel);
  const engine::Ref<UIBehavior_2TeamsDeathmatch> p = TwoTeams();
  EXPECT_EQ(p->MyTeamPoints[0]->text, "0");
  *mode->MyTeamPoints = 1;
  *mode->EnemyTeamPoints = 1;
  // The two outcomes drive different objects: the first picks the title, here the opponent's, and
  // the second picks the panel, here the draw. The call carries no points, so the 1 and 1 come
  // from the controller.
  mode->FetchResults(MatchResultArgs(Outcome::EnemyTeam, Outcome::Draw));
  EXPECT_EQ(p->MyTeamPoints[0]->text, "1");
  EXPECT_EQ(p->EnemyTeamPoints[0]->text, "1");
  EXPECT_TRUE(p->DrawResultsPanel->activeSelf());
  EXPECT_FALSE(p->MyTeamWinsPanel->activeSelf());
  EXPECT_FALSE(p->OpponentTeamWinsPanel->activeSelf());
  EXPECT_TRUE(p->OpponentTeamWinsTitle->activeSelf());
  EXPECT_FALSE(p->MyTeamWinsTitle->activeSelf());
  (*mode->OnTeamPointsChanged)(3, 2);
  // The event's own numbers are shown, although the test left the controller at 1 and 1.
  EXPECT_EQ(p->MyTeamPoints[0]->text, "3");
  EXPECT_EQ(p->EnemyTeamPoints[0]->text, "2");
}

TEST_F(MatchPanelsTest, KillCountOnTeamTwoSwapsTheSidesOnceAndCountsTowardsTheTarget) {
  // The target is set before Build, so the panel has it from the start; with 10, the points 5 and
  // 2 fill the bars to 0.5 and 0.2.
  GameBalancingSettings::Instance()->ModesData.GetMode(ModesData::ModeType::Kills).Value = 10;
  Build(content::menus::kTwoTeamsScorePanel, 2, ModesData::ModeType::Kills);
  const auto p = panel.As<UIBehavior_2TeamsScoreDeathmatch>();
  ASSERT_TRUE(p);
  // The template draws team 1 on the left: on team 2 the left side is the enemy's.
  EXPECT_EQ(p->MyTeamPoints[0]->gameObject().name(), "EnemyTeamPoints");
  EXPECT_EQ(p->MyTeamPointsSlider->gameObject().name(), "EnemyTeamBar");
  EXPECT_EQ(p->EnemyTeamPointsSlider->gameObject().name(), "MyTeamBar");
  EXPECT_EQ(p->MyTeamColors[0]->color, engine::Color(0.9f, 0.25f, 0.2f, 1.0f));
  // This is the local player's own score, shown in MyScoreText apart from the team's 5 points.
  Profile()->Score(4);
  (*mode->OnTeamPointsChanged)(5, 2);
  EXPECT_EQ(p->MyTeamPoints[0]->text, "5/10");
  EXPECT_EQ(p->EnemyTeamPoints[0]->text, "2/10");
  EXPECT_FLOAT_EQ(p->MyTeamPointsSlider->value(), 0.5f);
  EXPECT_FLOAT_EQ(p->EnemyTeamPointsSlider->value(), 0.2f);
  EXPECT_EQ(p->MyScoreText->text, "4");
  *mode->MyTeamPoints = 6;
  mode->FetchResults(MatchResultArgs(Outcome::MyTeam, Outcome::MyTeam));
  EXPECT_EQ(p->MyTeamPoints[0]->text, "6/10");
}

TEST_F(MatchPanelsTest, AShorterEnemyListSwapsOnlyThePairsBothHave) {
  // A template with a second text for my side only.
  engine::Ref<UIBehavior_2TeamsScoreDeathmatch> score =
      engine::Templates::Get<UIBehavior_2TeamsScoreDeathmatch>(content::menus::kTwoTeamsScorePanel);
  // The template itself is changed, before Build copies it. My side then has two entries and the
  // enemy's one, so just index 0 can be swapped; going by the longer list would read past the end
  // of the shorter.
  score->MyTeamPoints.push_back(score->MyTeamPoints[0]->GetComponent<engine::Text>());
  Build(content::menus::kTwoTeamsScorePanel, 2, ModesData::ModeType::Kills);
  const auto p = panel.As<UIBehavior_2TeamsScoreDeathmatch>();
  ASSERT_EQ(p->MyTeamPoints.size(), 2u);
  EXPECT_EQ(p->EnemyTeamPoints[0]->gameObject().name(), "MyTeamPoints");
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);
}

TEST_F(MatchPanelsTest, AWinComputesTheExperienceAndQueuesBothResultsPanels) {
  // The starting experience is stored before the match ends: 250, then 100 for the win and 7 * 10
  // for the score make 420.
  PlayerRankAndExp::SetRankAndExp(PlayerRankAndExp::GenerateExpData(250));
  Build(content::hud::kTwoTeamsPanel);
  Profile()->Score(7);
  EndMatch(Outcome::MyTeam);
  EXPECT_EQ(TwoTeams()->StartExpData(), PlayerRankAndExp::GenerateExpData(250));
  EXPECT_EQ(TwoTeams()->FinalExpData(), PlayerRankAndExp::GenerateExpData(250 + 100 + 70));
  EXPECT_TRUE(ExpPanel()->gameObject().activeSelf());
  // The queue shows one panel at a time; the team panel waits until the first is tapped away.
  EXPECT_FALSE(TeamPanel()->gameObject().activeSelf());
  EXPECT_EQ(*ExpPanel()->PanelState, PanelQueueAnimatedBase::State::Animating);
  EXPECT_TRUE(ExpPanel()->MatchWinObjects[0]->activeSelf());
  EXPECT_FALSE(ExpPanel()->MatchLoseObjects[0]->activeSelf());
  StepSeconds(3.2f);
  EXPECT_EQ(ExpPanel()->MatchEXPCountText->text, "+100 XP");
  EXPECT_EQ(ExpPanel()->KillsEXPCountText->text, "+70 XP");
  // The animation ends by itself; the panel waits for a tap.
  EXPECT_EQ(*ExpPanel()->PanelState, PanelQueueAnimatedBase::State::Complete);
  Tap(*ExpPanel());
  EXPECT_FALSE(ExpPanel()->gameObject().activeSelf());
  EXPECT_TRUE(TeamPanel()->gameObject().activeSelf());
}

TEST_F(MatchPanelsTest, ADrawCountsAsLostAndWithoutAFormulaTheResultsStillLeadHome) {
  struct Case {
    const char* name;
    bool formula;
    std::int64_t gained;
  };
  // The case with the formula goes first because the reset lasts for the rest of the loop. A draw
  // pays the lower rate, 40 + 3 * 10 = 70; with no formula the gain is 0 and the queue must still
  // run to its end.
  for (const Case& c : {Case{"Formula", true, 40 + 3 * 10}, Case{"NoFormula", false, 0}}) {
    SCOPED_TRACE(c.name);
    if (!c.formula) GameSharedData::MatchExpFormulaData->reset();
    int home = 0;
    // The event is static and the listener holds a reference to a local, so it is unsubscribed
    // before home goes out of scope.
    const int token = UIEvents::Game_Results_HomeButton->Subscribe([&home] { ++home; });
    Build(content::hud::kTwoTeamsPanel);
    Profile()->Score(3);
    EndMatch(Outcome::Draw);
    EXPECT_TRUE(TwoTeams()->MatchResultsPanel->activeSelf());
    EXPECT_EQ(TwoTeams()->FinalExpData().totalExp - TwoTeams()->StartExpData().totalExp, c.gained);
    EXPECT_TRUE(ExpPanel()->MatchLoseObjects[0]->activeSelf());
    // No frame has been stepped since the match ended, so this one tap both ends the run and
    // leaves the queue.
    Tap(*ExpPanel());
    Tap(*TeamPanel());
    EXPECT_FALSE(TeamPanel()->gameObject().activeSelf());
    EXPECT_FALSE(*TwoTeams()->ResultsQueueManager->m_CurrentQueuedPanel);
    Step();
    Tap(*TwoTeams()->MatchResultsPanel->transform().Find("HomeButton"));
    EXPECT_EQ(home, 1);
    UIEvents::Game_Results_HomeButton->Unsubscribe(token);
    engine::DestroyImmediate(&panel->gameObject());
    engine::DestroyImmediate(&hub->gameObject());
  }
}

TEST_F(MatchPanelsTest, TheShootingRangePanelIgnoresEveryState) {
  Build(content::menus::kShootRangePanel);
  // A panel that added or removed a child in answer to a state would change this count.
  const int children = panel->transform().childCount();
  for (MatchState state : {MatchState::PreRoundStart, MatchState::RoundStarted, MatchState::Results}) {
    hub->SetState(state);
  }
  EXPECT_EQ(panel->transform().childCount(), children);
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace menus_match_test
