/*
 * Drives the experience panel of a results screen through its timed run and checks what the texts
 * and the slider show on the way. Play hands the panel the records from before and after the
 * match, and Advance moves the clock in fixed frames. The timeline is shared by the tests: the
 * match count is in by 1 s, the kills count by 2 s, and the bar moves from 2 s to 3 s.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/hud/HudBuilders.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Templates.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "menus/match/MatchPanels.h"
#include "menus/match/Results_ExpDetailsAnimated.h"
#include "tests/support/ContextFixture.h"

namespace menus_match_test {
namespace {

// The experience panel of the round deathmatch's results screen, on its own.
class ExpAnimationTest : public test_support::GameContentFixture {
 protected:
  ExpAnimationTest() {
    engine::Ref<UIBehavior_2TeamsDeathmatch> screen =
        engine::Instantiate(engine::Templates::Get<UIBehavior_2TeamsDeathmatch>(content::hud::kTwoTeamsPanel));
    screen->MatchResultsPanel->SetActive(true);
    exp = screen->ResultsPanelExpDetails;
  }

  void Play(const ExpData& before, const ExpData& after, int matchExp = 100, int killsExp = 70) {
    exp->SetExpData(before, after, matchExp, killsExp, true);
    exp->EnterQueue();
  }
  // Frames of 1/32 s add up exactly, so the steps of the timeline are met on the frame.
  void Advance(float seconds) { Step(static_cast<int>(seconds * 32.0f), 1.0f / 32.0f); }

  std::string Bar() const { return exp->PlayerCurrentExpText->text; }
  std::string Amount() const { return exp->PlayerExpAnimatedAmountText->text; }
  float Slider() const { return exp->PlayerExpBarSlider->value(); }
  bool AmountShown() const { return exp->PlayerExpAnimatedAmountText->gameObject().activeSelf(); }

  engine::Ref<Results_ExpDetailsAnimated> exp;
};

// The bar goes from 40/100 = 0.4 to 90/100 = 0.9. The amount is the difference of the totals, 1090
// - 1040 = 50; the +100 and +70 are just the counts passed in and need not add up to it.
TEST_F(ExpAnimationTest, WithinOneRankTheBarMovesOnceAndTheAmountStaysHidden) {
  Play({1040, 40, 100, 2}, {1090, 90, 100, 2});
  EXPECT_FLOAT_EQ(Slider(), 0.4f);
  EXPECT_EQ(Bar(), "40/100 XP");
  EXPECT_EQ(exp->PlayerLevelText->text, "2");
  Advance(1.0f);
  EXPECT_EQ(exp->MatchEXPCountText->text, "+100 XP");
  Advance(1.0f);
  EXPECT_EQ(exp->KillsEXPCountText->text, "+70 XP");
  EXPECT_FLOAT_EQ(Slider(), 0.4f);
  Advance(0.5f);
  EXPECT_GT(Slider(), 0.4f);
  EXPECT_LT(Slider(), 0.9f);
  Advance(0.5f);
  EXPECT_FLOAT_EQ(Slider(), 0.9f);
  EXPECT_EQ(Bar(), "90/100 XP");
  EXPECT_EQ(Amount(), "+50 XP");
  EXPECT_FALSE(AmountShown());
  EXPECT_EQ(*exp->PanelState, PanelQueueAnimatedBase::State::Complete);
}

TEST_F(ExpAnimationTest, ARankChangeFillsTheBarThenWrapsToTheNewRank) {
  Play({1080, 80, 100, 2}, {1130, 30, 200, 3});
  Advance(2.0f);
  EXPECT_TRUE(AmountShown());
  Advance(0.25f);
  EXPECT_GT(Slider(), 0.8f);
  EXPECT_LT(Slider(), 1.0f);
  EXPECT_EQ(exp->PlayerLevelText->text, "2");
  // Halfway: the bar is full and wraps, the rank moves on, half the amount is counted.
  Advance(0.25f);
  EXPECT_EQ(Bar(), "0/200 XP");
  EXPECT_EQ(exp->PlayerLevelText->text, "3");
  // The count follows the time, not the bar: half of 50 is 25, although only 20 XP were needed to
  // fill the old rank.
  EXPECT_EQ(Amount(), "+25 XP");
  EXPECT_FLOAT_EQ(Slider(), 0.0f);
  Advance(0.5f);
  EXPECT_FLOAT_EQ(Slider(), 0.15f);
  EXPECT_EQ(Bar(), "30/200 XP");
  EXPECT_EQ(Amount(), "+50 XP");
}

TEST_F(ExpAnimationTest, ATapJumpsToTheEndValuesAndLeavesTheQueue) {
  Play({1080, 80, 100, 2}, {1130, 30, 200, 3});
  // 0.3 * 32 = 9.6 is cut to 9 frames, so the tap comes well before the first count is due at 1 s.
  Advance(0.3f);
  exp->BUTTON_Interact();
  EXPECT_EQ(exp->MatchEXPCountText->text, "+100 XP");
  EXPECT_EQ(exp->KillsEXPCountText->text, "+70 XP");
  EXPECT_FLOAT_EQ(Slider(), 0.15f);
  EXPECT_EQ(Bar(), "30/200 XP");
  EXPECT_EQ(exp->PlayerLevelText->text, "3");
  EXPECT_EQ(*exp->PanelState, PanelQueueAnimatedBase::State::Complete);
  EXPECT_FALSE(exp->gameObject().activeSelf());
  // Nothing of the old run is left to overwrite the end values.
  Advance(3.0f);
  EXPECT_EQ(Bar(), "30/200 XP");
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);
}

TEST_F(ExpAnimationTest, AnEmptyRecordBeforeTheMatchShowsAnEmptyBarRatherThanNoNumber) {
  // No experience read yet: every field 0, threshold included.
  Play(ExpData{}, {170, 70, 200, 2});
  for (int i = 0; i < 10; ++i) {
    // Checked before the first frame as well, where a plain 0 / 0 would give NaN.
    EXPECT_TRUE(std::isfinite(Slider())) << i;
    // 0.35 * 32 = 11.2 is cut to 11 frames; ten passes make 110 frames, about 3.4 s, which is past
    // the end of the run.
    Advance(0.35f);
  }
  EXPECT_FLOAT_EQ(Slider(), 0.35f);
  EXPECT_EQ(Bar(), "70/200 XP");
}

// 2.5 and 3.5 are exact in a float, so they are true ties: rounding halves up would give 3 and 4.
// The 2.6 rules out cutting off the fraction.
TEST_F(ExpAnimationTest, TheAnimatedAmountRoundsHalvesToEven) {
  const struct {
    float value;
    const char* shown;
  } cases[] = {{2.5f, "+2 XP"}, {3.5f, "+4 XP"}, {2.6f, "+3 XP"}, {1234.0f, "+1,234 XP"}};
  for (const auto& c : cases) {
    exp->SetAnimatedExpBarData(c.value);
    EXPECT_EQ(Amount(), c.shown) << c.value;
  }
}

}  // namespace
}  // namespace menus_match_test
