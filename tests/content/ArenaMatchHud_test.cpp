// The arena's mode scenes with the match HUD: the mode's panel follows the match and the HUD's sticks steer the
// local character, offline and in an online round deathmatch up to its results screen and home.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/GameBalancingSettings.h"
#include "combat/hud/UIManager.h"
#include "combat/hud/UIMobileControlsManager.h"
#include "combat/match/DamageArgs.h"
#include "combat/match/IHealth.h"
#include "combat/match/MatchManager.h"
#include "combat/player/PlayerInputController.h"
#include "content/arena/ArenaModes.h"
#include "content/arena/ArenaOnline.h"
#include "content/scenes/SceneBuilders.h"
#include "engine/core/FindObjects.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "menus/UILeaderboardsManager.h"
#include "menus/match/MatchPanels.h"
#include "menus/match/Results_ExpDetailsAnimated.h"
#include "menus/match/Results_TeamDetails.h"
#include "modes/DM_2TeamsBase.h"
#include "modes/NetworkHealthHandlerFramwork.h"
#include "modes/bots/AIInputController.h"
#include "services/realtime/NetworkView.h"
#include "tests/modes/BotRoomRig.h"
#include "tests/modes/OfflineModesRig.h"
#include "toolkit/debug/DebugManager.h"

namespace content_test {
namespace {

using Hud = Tarnvale::Gameplay::UIManager;
using services::realtime::RealtimeClient;

// An empty ref comes back when there is no HUD, so a caller asserts the result before using it.
engine::Ref<MatchUIBehaviorBase> ShownPanel() {
  engine::Ref<Hud> hud = Hud::Instance();
  return hud ? engine::Ref<MatchUIBehaviorBase>(*hud->m_CurrentActiveUI) : engine::Ref<MatchUIBehaviorBase>();
}

// Invokes the click handlers directly, with no pointer or hit test, so a tap on a hidden button
// works too; that is why the tests assert which page is active around their taps. The component
// must sit on the same object as a Button, because the lookup is not checked.
void Tap(const engine::Component& c) { c.GetComponent<engine::Button>()->onClick.Invoke(); }

// One row of the scene table: the name ends the test's name, the builder goes to BuildMap, and the
// panel is the exact type name the shown panel must report.
struct OfflineScene {
  const char* name;
  void (*build)(engine::Scene);
  std::string_view panel;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OfflineScene; without it a failure would print the struct's raw bytes.
void PrintTo(const OfflineScene& scene, std::ostream* os) { *os << scene.name; }

class OfflineArenaHud : public modes_test::OfflineMapFixture<DM_2TeamsBase>,
                        public ::testing::WithParamInterface<OfflineScene> {};

TEST_P(OfflineArenaHud, TheModesPanelRunsItsTimerAndTheHudsSticksSteerTheLocalCharacter) {
  BuildMap(GetParam().build);
  Step();
  // One HUD and one set of sticks: the bare HUD made way for the match HUD.
  ASSERT_EQ(engine::FindObjectsOfType<Hud>(true).size(), 1u);
  // Passing true includes inactive objects, so a second set of sticks that was merely hidden would
  // fail the count too.
  const std::vector<engine::Ref<UIMobileControlsManager>> controls =
      engine::FindObjectsOfType<UIMobileControlsManager>(true);
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(controls[0], Hud::Instance()->MobileControlsManager);

  // The Kills scene passes this cast as well, although its panel is a
  // UIBehavior_2TeamsScoreDeathmatch. The cast therefore accepts more than one panel type, and
  // only the type name below tells them apart.
  const engine::Ref<UIBehavior_2TeamsDeathmatch> panel = ShownPanel().As<UIBehavior_2TeamsDeathmatch>();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->TypeName(), GetParam().panel);
  EXPECT_TRUE(panel->transform().IsChildOf(hub->UIBehaviourParent->transform()));

  ASSERT_TRUE(RunUntilState(MatchState::RoundRunning, 20.0f));
  Step();
  EXPECT_TRUE(panel->InRoundPanel->activeSelf());
  EXPECT_FALSE(panel->PreRoundPanel->activeSelf());
  // Copied before stepping, so the later text is compared with a fixed value. Two seconds is
  // enough to change even a readout of whole seconds.
  const std::string before = panel->InRoundTimerText->text;
  StepSeconds(2.0f);
  const std::string after = panel->InRoundTimerText->text;
  // Without this, a timer that was blank at first and filled in once would pass the comparison
  // below.
  EXPECT_FALSE(before.empty());
  EXPECT_NE(before, after) << "the timer runs";

  const engine::Ref<PlayerInputController> feeder = UIMobileControlsManager::InputController();
  ASSERT_TRUE(feeder);
  // Comparing the characters shows that the sticks feed the hub's own player and not a bot.
  EXPECT_EQ(feeder->GetComponent<PlayerController>(), Character(hub->GetPlayer()));
  // Comes last so that it covers errors logged at any point from building the scene to the running
  // round.
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);
}

// Rounds and Singleplayer expect the same panel type, Kills its own. The lambda turns each name
// into a test name suffix, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Scenes, OfflineArenaHud,
    ::testing::Values(OfflineScene{"Rounds", content::arena::BuildArenaRoundsScene, "UIBehavior_2TeamsDeathmatch"},
                      OfflineScene{"Kills", content::arena::BuildArenaKillsScene, "UIBehavior_2TeamsScoreDeathmatch"},
                      OfflineScene{"Singleplayer", content::arena::BuildArenaSingleplayerScene,
                                   "UIBehavior_2TeamsDeathmatch"}),
    [](const ::testing::TestParamInfo<OfflineScene>& info) { return std::string(info.param.name); });

// One human with seven bots in an online round deathmatch of two rounds, which the human's side wins.
class OnlineArenaHud : public modes_test::BotRoomRig {
 protected:
  // The player's handle for In, Logged and InRoom; it stays -1 until StartMatch has added the
  // player.
  int a = -1;

  // Must run first in a test, since State and WipeOutTeam2 work through the player added here. It
  // returns with the first round running and the bots frozen, unless an assertion fails on the
  // way.
  void StartMatch() {
    a = AddPlayer();
    EnterInTurn({a});
    ASSERT_TRUE(rig.RunUntil([&] { return ArenaLoaded(a); }, 25.0));
    EquipBuiltInItems(a);
    In(a, [] {
      // Set before the mode is added and the hub is activated, so either of them reads 2 whenever
      // it looks. The test's two passes and its final score rest on this value.
      GameBalancingSettings::Instance()->ModesData.GetMode(ModesData::ModeType::Rounds).Value = 2;
      content::arena::AddOnlineMode(ModesData::ModeType::Rounds);
      engine::FindObjectOfType<MatchManager>(true)->gameObject().SetActive(true);
    });
    ASSERT_TRUE(rig.RunUntil([&] { return State() == MatchState::RoundRunning; }, 25.0));
    In(a, [] {
      // Bots that neither walk nor shoot leave the kills to WipeOutTeam2, so the winner of each
      // round does not depend on how they fight.
      io::Quorbit::DebugManager::DebugManager::SetDebug(AIInputController::kFreezeMovement, true);
      io::Quorbit::DebugManager::DebugManager::SetDebug(AIInputController::kFreezeShooting, true);
    });
  }
  MatchState State() {
    return In(a, [] { return MatchManager::Instance()->GetState(); });
  }
  // Ends a round by setting health to zero directly, so no aim, cover or bullet flight is
  // involved. The first loop overwrites its pick, so the last listed player of team 1 is credited
  // with the kills.
  void WipeOutTeam2() {
    In(a, [] {
      engine::Ref<MatchManager> hub = MatchManager::Instance();
      int shooter = 0;
      for (const auto& p : *hub->Players) {
        if (p->TeamToken() == TeamToken(1)) shooter = p->ViewID;
      }
      for (const auto& p : *hub->Players) {
        if (p->TeamToken() != TeamToken(2)) continue;
        engine::Ref<NetworkHealthHandlerFramwork> health =
            RealtimeClient::GetView(p->ViewID)->GetComponent<NetworkHealthHandlerFramwork>();
        // A player who is already down is skipped, so nobody is killed twice.
        if (health->IsDead()) continue;
        DamageArgs hit(shooter, p->ViewID, engine::Vector3(0.0f, 1.0f, 0.0f), engine::Vector3(0.0f, 0.0f, 4.0f),
                       RealtimeClient::GetView(shooter)->GetComponent<PlayerController>(),
                       engine::Ref<IHealth>(static_cast<IHealth*>(health.TryGet())));
        health->SetHealth(0.0f, hit);
      }
    });
  }
};

TEST_F(OnlineArenaHud, TheRoundDeathmatchEndsOnItsResultsScreenWhoseHomeButtonLeavesTheRoomForTheMenu) {
  StartMatch();
  ASSERT_TRUE(Logged(a, "Initializing UI Controller: UIBehavior_2TeamsDeathmatch"));
  In(a, [] {
    const engine::Ref<UIBehavior_2TeamsDeathmatch> panel = ShownPanel().As<UIBehavior_2TeamsDeathmatch>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->InRoundPanel->activeSelf());
    EXPECT_EQ(engine::FindObjectsOfType<UIMobileControlsManager>(true).size(), 1u);
    // The online mode hands its own human to the HUD's sticks.
    const engine::Ref<PlayerInputController> feeder = UIMobileControlsManager::InputController();
    ASSERT_TRUE(feeder);
    EXPECT_EQ(feeder->GetComponent<PlayerController>(), MatchManager::Instance()->GetPlayer()->GetPlayer()->Player);
  });

  // One pass for each of the two configured rounds. Each pass first waits for RoundRunning,
  // because the one before it ends as soon as that state is left, when the next round has not
  // begun yet.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(rig.RunUntil([&] { return State() == MatchState::RoundRunning; }, 25.0));
    rig.Run(2.5);  // past the first life's shield
    WipeOutTeam2();
    // Waits for any other state instead of a named one, so the same check serves both the first
    // and the deciding round.
    ASSERT_TRUE(rig.RunUntil([&] { return State() != MatchState::RoundRunning; }, 5.0));
  }
  ASSERT_TRUE(rig.RunUntil([&] { return State() == MatchState::Results; }, 25.0));
  // One more tick after the state change, so the panel is inspected a frame after Results begins.
  rig.Tick();

  In(a, [] {
    const engine::Ref<UIBehavior_2TeamsDeathmatch> panel = ShownPanel().As<UIBehavior_2TeamsDeathmatch>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->MatchResultsPanel->activeSelf());
    EXPECT_TRUE(panel->MyTeamWinsTitle->activeSelf());
    // One point for each round won: team 2 is wiped out twice, which gives 2.
    EXPECT_EQ(panel->MyTeamPoints[0]->text, "2");
    EXPECT_FALSE(Hud::Instance()->GameplayUI->activeSelf());
    // The experience first; a tap moves on to both teams, four a side.
    const engine::Ref<Results_ExpDetailsAnimated> exp = panel->ResultsPanelExpDetails;
    const engine::Ref<Results_TeamDetails> teams = panel->ResultsPanelTeamDetails;
    EXPECT_TRUE(exp->gameObject().activeSelf());
    EXPECT_FALSE(teams->gameObject().activeSelf());
    Tap(*exp);
    ASSERT_TRUE(teams->gameObject().activeSelf());
    EXPECT_FALSE(exp->gameObject().activeSelf());
    // One human and seven bots make eight players, so each side lists four.
    EXPECT_EQ(teams->MyLeaderboardParent->childCount(), 4);
    EXPECT_EQ(teams->EnemyLeaderboardParent->childCount(), 4);
    // Counts the rows marked as the local player's. Zero would mean the human is missing, more
    // than one that others are marked as well.
    int mine = 0;
    for (const auto& row : *teams->entries) mine += row->MyEntryObject->activeSelf() ? 1 : 0;
    EXPECT_EQ(mine, 1);
    Tap(*teams);
    Tap(*panel->MatchResultsPanel->transform().Find("HomeButton"));
  });
  // Leaving the room and loading the menu take further frames, so both are polled until they hold
  // together, for up to ten seconds.
  ASSERT_TRUE(rig.RunUntil(
      [&] {
        return !InRoom(a) && In(a, [] {
          return engine::SceneManager::GetSceneByPath(content::scenes::kMainMenuScene).isLoaded();
        });
      },
      10.0));
}

}  // namespace
}  // namespace content_test
