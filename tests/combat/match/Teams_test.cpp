/*
 * Checks the team side of a character: the profile's ids and events, the single kill report per
 * death, team handlers that answer later or not at all, and two components that react to life and
 * death. Each test builds a character on the fixture's match, whose local side is 1, then drives
 * its health, team or character state and compares what was heard.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "combat/match/InvokeEventOnPlayerDeath.h"
#include "combat/match/PlayerTeamVisualController.h"
#include "combat/match/TeamPlayerHandler_MultiplayerExample.h"
#include "combat/match/TeamPlayerHandler_SinglePlayer.h"
#include "tests/combat/match/MatchTestKit.h"
#include "tests/support/ContextFixture.h"

namespace match_test {
namespace {

class TeamsTest : public test_support::ContextFixture {
 protected:
  // Short frames, so that the waiting in the handler test can be cut finely: 20 frames are 0.2 s.
  TeamsTest() { frameLength = 0.01f; }

  TestMatch<> match;
};

TEST_F(TeamsTest, ProfileIdsAndSettersThatAlwaysRaise) {
  Character c = MakeCharacter("C");
  PlayerTeamProfile drawn(c.team, -1);
  EXPECT_TRUE(drawn.ViewID >= 0 && drawn.ViewID <= 999);
  ASSERT_EQ(drawn.AuthID().size(), 5u);
  // The drawn id is five hex digits in lower case; digits pass because they are not upper case
  // either.
  for (char ch : drawn.AuthID()) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(ch)) && !std::isupper(ch));
  EXPECT_TRUE(drawn.IsControllable());
  EXPECT_TRUE(drawn.HasPlayerReference);
  EXPECT_EQ(drawn.TeamToken(), TeamToken(0));

  PlayerTeamProfile bot(c.team, 1001);
  bot.AuthID("ab12c");
  EXPECT_EQ(bot.AuthID(), "ab12c");
  // The flag changes how the id reads: prefix, view id and stored id are joined, so 1001 and
  // "ab12c" give "Bot 1001 ab12c".
  bot.IsBot(true);
  EXPECT_EQ(bot.AuthID(), "Bot 1001 ab12c");

  std::vector<int> scores;
  std::vector<int> sides;
  bot.OnScoreChanged.Subscribe([&](int s) { scores.push_back(s); });
  bot.OnTeamTokenChanged.Subscribe([&](TeamToken t) { sides.push_back(t.ID); });
  // Setting the same score twice raises twice; the setter does not compare with the old value.
  bot.Score(0);
  bot.Score(0);
  bot.TeamToken(TeamToken(2));
  EXPECT_EQ(scores, (std::vector<int>{0, 0}));
  EXPECT_EQ(sides, (std::vector<int>{2}));
}

TEST_F(TeamsTest, OneKillPerDeathAndARespawnOnEveryOtherState) {
  Character c = MakeCharacter("C");
  std::vector<std::string> heard;
  c.team->OnPlayerKilled.Subscribe([&](DamageArgs a) { heard.push_back("kill " + std::to_string(a.ShooterViewID)); });
  c.team->OnPlayerRespawned.Subscribe([&](engine::Ref<PlayerTeamController> t) {
    EXPECT_EQ(t, c.team);
    heard.push_back("respawn");
  });
  const DamageArgs shot(3, -1, std::nullopt, std::nullopt, nullptr, nullptr);
  // Alive set on a living character still counts as a respawn, which is the first entry expected
  // below.
  c.health->SetState(HealthState::Alive, DamageArgs());
  c.health->SetState(HealthState::Dead, shot);
  // Swallowed, because this death was already reported. The Alive that follows opens the way for
  // the next kill.
  c.health->SetState(HealthState::Dead, shot);
  c.health->SetState(HealthState::Alive, DamageArgs());
  c.health->SetState(HealthState::Dead, shot);
  EXPECT_EQ(heard, (std::vector<std::string>{"respawn", "kill 3", "respawn", "kill 3"}));
  EXPECT_EQ(c.Profile()->HealthState, HealthState::Dead);

  // The remote report is not latched.
  c.team->RPC_TeamONDeathHandler(9);
  EXPECT_EQ(heard.back(), "kill 9");
}

TEST_F(TeamsTest, SetTeamReplacesTheHandlerAndRaisesWhenItAnswers) {
  Character c = MakeCharacter("C");
  std::vector<int> raised;
  std::vector<TeamTokenResult> answers;
  c.Profile()->OnTeamTokenChanged.Subscribe([&](TeamToken t) { raised.push_back(t.ID); });
  auto record = [&](TeamTokenResult r) { answers.push_back(r); };

  // This handler takes the token but gives no answer, so even after 20 frames the callback has not
  // run and the profile has raised nothing.
  c.team->SetTeam<TeamPlayerHandler_SinglePlayer>(TeamToken(1), record);
  Step(20);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(c.team->TeamPlayerHandler->TeamToken(), TeamToken(1));

  c.team->SetTeam<TeamPlayerHandler_MultiplayerExample>(TeamToken(2), record);
  Step(2);
  // The earlier handler is gone from the object after two frames, while the new one has not
  // answered yet.
  EXPECT_FALSE(c.object->GetComponent<TeamPlayerHandler_SinglePlayer>());
  EXPECT_TRUE(raised.empty());
  Step(10);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].token, TeamToken(2));
  EXPECT_EQ(answers[0].result, TeamTokenResult::Result::Success);
  // Raised once, by the answer for side 2; the request for side 1 left no trace in the profile.
  EXPECT_EQ(raised, (std::vector<int>{2}));
  EXPECT_EQ(c.Profile()->TeamToken(), TeamToken(2));
}

TEST_F(TeamsTest, EnemyIndicatorShowsOnlyOverLivingEnemies) {
  struct Case {
    int side;
    bool shownAlive;
  };
  for (const Case& k : {Case{2, true}, Case{1, false}}) {
    Character c = MakeCharacter("C" + std::to_string(k.side), k.side);
    // Inactive while the references are filled in, so that the component wakes with its health
    // controller and marker set.
    c.object->SetActive(false);
    engine::Ref<engine::GameObject> marker = engine::GameObject::Create("Marker");
    engine::Ref<PlayerTeamVisualController> visual = c.object->AddComponent<PlayerTeamVisualController>();
    visual->HealthController = c.health;
    visual->EnemyIndicator = marker;
    c.object->SetActive(true);
    Step(1);
    EXPECT_EQ(marker->activeSelf(), k.shownAlive) << k.side;
    c.health->SetHealth(0.0f, DamageArgs());
    // Hidden on death for both sides; after the revival only the enemy's marker returns, since
    // side 1 is the local one.
    EXPECT_FALSE(marker->activeSelf()) << k.side;
    c.health->SetHealth(1.0f, DamageArgs());
    EXPECT_EQ(marker->activeSelf(), k.shownAlive) << k.side;
  }
}

TEST_F(TeamsTest, DeathActionsFireOncePerDeathAcrossTheInactiveHold) {
  Character c = MakeCharacter("C");
  engine::Ref<engine::GameObject> child = engine::GameObject::Create("Fx");
  // The component sits on a child of the character, not on the character object itself.
  child->transform().SetParent(c.object->transform());
  engine::Ref<InvokeEventOnPlayerDeath> actions = child->AddComponent<InvokeEventOnPlayerDeath>();
  std::vector<std::string> fired;
  actions->OnPlayerDeath.AddListener([&] { fired.push_back("death"); });
  actions->OnPlayerRevived.AddListener([&] { fired.push_back("revived"); });
  Step(1);
  // Seven state changes have to come down to one death followed by one revival; entering 5 twice
  // in a row does not fire a second death.
  for (int index : {1, 5, 5, 0, 1, 2, 0}) c.character->ChangeState(index);
  EXPECT_EQ(fired, (std::vector<std::string>{"death", "revived"}));
}

}  // namespace
}  // namespace match_test
