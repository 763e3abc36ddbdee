/*
 * Raises deaths by hand and reads what KilledPlayerFeedback then shows. Profiles go straight into
 * the hub's player list and Kill invokes the global health event with view ids alone, so no
 * character has to lose health.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "HudTestKit.h"
#include "combat/hud/KilledPlayerFeedback.h"
#include "combat/match/DamageArgs.h"
#include "combat/match/HealthControllerFramework.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/match/PlayerTeamProfile.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "tests/combat/match/MatchTestKit.h"
#include "tests/support/ContextFixture.h"

namespace hud_test {
namespace {

class WidgetsTest : public test_support::ContextFixture {
 protected:
  // The human is controllable and the bot is not, which makes profile 1 the local player in the
  // test below.
  std::shared_ptr<PlayerTeamProfile> Profile(std::int32_t viewID, bool bot) {
    std::shared_ptr<PlayerTeamProfile> p = match_test::MakeCharacter(bot ? "Bot" : "Me").Profile();
    p->ViewID = viewID;
    p->IsBot(bot);
    p->IsControllable(!bot);
    p->Name(bot ? "Bot" : "Me");
    (*hub->Players).push_back(p);
    return p;
  }
  static void Kill(std::int32_t shooter, std::int32_t victim) {
    (*HealthControllerFramework::OnStateChangeGlobal)
        .Invoke(HealthState::Dead, DamageArgs(shooter, victim, std::nullopt, std::nullopt, nullptr, nullptr));
  }

  void SetUp() override {
    MakeHub<ShootRange>();
    hub = MatchManager::Instance();
  }
  engine::Ref<MatchManager> hub;
};

TEST_F(WidgetsTest, KillFeedbackShowsOnlyTheLocalHumansKillsAndNamesADummy) {
  Profile(1, false);
  Profile(2, true);
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Feedback");
  // Kept inactive until the panel and the label are set, so that the component wakes with both in
  // place.
  go->SetActive(false);
  engine::Ref<KilledPlayerFeedback> feedback = go->AddComponent<KilledPlayerFeedback>();
  feedback->m_FeedbackPanel = engine::GameObject::Create("Panel");
  feedback->m_VictimNameLabel = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
  go->SetActive(true);
  EXPECT_FALSE(feedback->m_FeedbackPanel->activeSelf());

  // A kill by the bot shows nothing, even though its victim is the local player.
  Kill(2, 1);
  EXPECT_FALSE(feedback->m_FeedbackPanel->activeSelf());
  // No profile has id 77, so the label reads "Dummy", while id 2 further down resolves to the
  // bot's name.
  Kill(1, 77);
  EXPECT_TRUE(feedback->m_FeedbackPanel->activeSelf());
  EXPECT_EQ(feedback->m_VictimNameLabel->text, "Dummy");
  Kill(1, 2);
  EXPECT_EQ(feedback->m_VictimNameLabel->text, "Bot");
}

}  // namespace
}  // namespace hud_test
