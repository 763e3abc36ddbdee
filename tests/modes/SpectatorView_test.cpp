/*
 * Checks what the local player sees after dying: the killer's name, then a camera that moves among
 * living teammates. The tests feed kill records and respawns through the MatchManager events, let
 * time pass, press the view's next and previous handlers, and read the panels and the camera's
 * follow target. The view, the camera controller and the hub's match state work on the same set of
 * characters, which the fixture's constructor creates before the view.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/settings/GameBalancingSettings.h"
#include "combat/camera/QVTCameraController.h"
#include "combat/hud/UIMobileControlsManager.h"
#include "combat/match/MatchManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "modes/UICameraSpectatorManager.h"
#include "tests/modes/BotArenaFixture.h"

namespace modes_test {
namespace {

using engine::Vector3;

// The local player (side 1) with three teammates, a killer on side 2, and the spectator view with its panels.
class SpectatorViewTest : public BotArenaFixture {
 protected:
  SpectatorViewTest() {
    // Created before the mates, and the side's list keeps that order: the index test counts on 0
    // for the local player and 1 to 3 for the mates.
    me = Character("Me", {-10, 0, -10}, 1, false);
    for (int i = 0; i < 3; ++i) mates.push_back(Character("Mate" + std::to_string(i), {-6.0f + 4 * i, 0, -10}, 1, true));
    killer = Character("Killer", {0, 0, 10}, 2, true);
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Spectator");
    view = go->AddComponent<UICameraSpectatorManager>();
    view->KilledByPanel = Panel("KilledBy");
    view->SpectatorControlsPanel = Panel("SpectatorControls");
    view->KillerNameText = Panel("KillerName")->AddComponent<engine::Text>();
    view->SpectatorNameText = Panel("SpectatorName")->AddComponent<engine::Text>();
    view->MobileControlsPanel = go->AddComponent<UIMobileControlsManager>();
    // Shown from the start, unlike the other panels, so that a death can be seen to hide it and a
    // respawn to bring it back.
    view->MobileControlsPanel->UI_MobileControlsPanel = Panel("Controls", true);
    view->MobileControlsPanel->SetEnabled(false);  // only its panel is used here
    Step(1);
  }

  // Enemy builds a character for either side; the flags set afterwards make it a bot or the
  // controllable player, never both.
  engine::Ref<PlayerController> Character(const std::string& name, const Vector3& at, int team, bool bot) {
    engine::Ref<PlayerController> p = Enemy(name, at, team);
    p->PlayerSharedData()->IsBot(bot);
    p->PlayerSharedData()->IsControllable(!bot);
    p->PlayerSharedData()->Name(name);
    return p;
  }
  static engine::Ref<engine::GameObject> Panel(const std::string& name, bool shown = false) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
    go->SetActive(shown);
    return go;
  }
  // The victim is marked dead before the event goes out, so that handlers looking for living
  // teammates already leave it out. A null shooter is recorded as view ID 0.
  void Kill(const engine::Ref<PlayerController>& victim, const engine::Ref<PlayerController>& shooter) {
    DamageArgs record;
    record.VictimViewID = victim->PlayerSharedData()->ViewID;
    record.ShooterViewID = shooter ? shooter->PlayerSharedData()->ViewID : 0;
    victim->PlayerSharedData()->HealthState = HealthState::Dead;  // the record alone, not the death's own flow
    MatchManager::OnPlayerKilled->Invoke(record);
  }
  // The camera follows a point that is a child of the character, so the parent's name tells who is
  // being watched; without a target it is "nobody".
  static std::string Watched() {
    engine::Ref<engine::Transform> t = QVTCameraController::Instance()->FollowTransform();
    return t ? t->parent()->gameObject().name() : std::string("nobody");
  }

  engine::Ref<PlayerController> me;
  std::vector<engine::Ref<PlayerController>> mates;
  engine::Ref<PlayerController> killer;
  engine::Ref<UICameraSpectatorManager> view;
};

TEST_F(SpectatorViewTest, TheLocalPlayersDeathNamesTheKillerThenWatchesLivingTeammatesInTurn) {
  Kill(mates[0], killer);  // a dead mate is skipped
  Kill(me, killer);
  EXPECT_EQ(view->KillerNameText->text, "Killer");
  EXPECT_TRUE(view->KilledByPanel->activeSelf());
  EXPECT_FALSE(view->MobileControlsPanel->UI_MobileControlsPanel->activeSelf());
  // The spectator controls open between 1.4 s and 1.6 s after the death; until then only the
  // killer panel shows.
  Seconds(1.4f);
  EXPECT_FALSE(view->SpectatorControlsPanel->activeSelf());
  Seconds(0.2f);
  EXPECT_TRUE(view->SpectatorControlsPanel->activeSelf());
  // Mate0 is dead, so the first living teammate is Mate1, at index 2 of the side.
  EXPECT_EQ(view->SpectatorNameText->text, "Mate1");
  EXPECT_EQ(Watched(), "Mate1");
  view->UI_SpectateNext();
  EXPECT_EQ(Watched(), "Mate2");
  view->UI_SpectateNext();  // round past the local player and the dead mate
  EXPECT_EQ(Watched(), "Mate1");
  // Back from Mate1 at index 2 come the dead Mate0 and then the local player, both passed over, so
  // it wraps to index 3, Mate2.
  view->UI_SpectatePrev();
  EXPECT_EQ(Watched(), "Mate2");

  // A change of state closes the panels; the camera stays.
  hub->SetState(MatchState::RoundStarted);
  EXPECT_FALSE(view->KilledByPanel->activeSelf());
  EXPECT_FALSE(view->SpectatorControlsPanel->activeSelf());
  EXPECT_EQ(Watched(), "Mate2");

  // The local player's own respawn is what takes the camera back and shows the mobile controls
  // again.
  MatchManager::OnPlayerRespawned->Invoke(me->PlayerSharedData());
  EXPECT_EQ(Watched(), "Me");
  EXPECT_TRUE(view->MobileControlsPanel->UI_MobileControlsPanel->activeSelf());
}

TEST_F(SpectatorViewTest, PreviousFromTheFirstOfThreeTeammatesWrapsToTheLast) {
  // The side lists the local player first: 0 Me, 1..3 the mates. Step back from the first mate.
  view->UI_SpectateNext();
  // Nobody has died in this test, so index 0 is passed over for being the local player and not for
  // being dead.
  EXPECT_EQ(view->CurrentSpectatorIndex(), 1);
  view->UI_SpectatePrev();  // 0 is the local player: on to 3
  EXPECT_EQ(view->CurrentSpectatorIndex(), 3);
  EXPECT_EQ(Watched(), "Mate2");
}

TEST_F(SpectatorViewTest, ABotsDeathChangesNothingAndWithoutTheSpectatorCameraTheKillerIsFollowed) {
  // Gives the camera a known target, so that any move caused by the bot's death would show.
  QVTCameraController::Instance()->SetFollowTransform(me->CameraFollowPoint);
  Kill(mates[1], killer);
  Seconds(2.0f);
  EXPECT_FALSE(view->KilledByPanel->activeSelf());
  EXPECT_EQ(Watched(), "Me");

  // With the spectator camera off for this mode, the camera goes to the killer between 0.4 s and
  // 0.6 s after the death.
  GameBalancingSettings::Instance()->ModesData.GetMode(mode->GameModeType).AllowSpectatorCam = false;
  Kill(me, killer);
  Seconds(0.4f);
  EXPECT_EQ(Watched(), "Me");
  Seconds(0.2f);
  EXPECT_EQ(Watched(), "Killer");
  EXPECT_FALSE(view->SpectatorControlsPanel->activeSelf());
}

TEST_F(SpectatorViewTest, WithNoLivingTeammateThePanelOpensAndTheCameraStays) {
  QVTCameraController::Instance()->SetFollowTransform(me->CameraFollowPoint);
  for (const engine::Ref<PlayerController>& m : mates) Kill(m, killer);
  Kill(me, nullptr);  // no registered shooter: no name
  EXPECT_EQ(view->KillerNameText->text, "");
  // 1.6 s is past the delay after which the controls open, so the view has had its chance to look
  // for a teammate and found none.
  Seconds(1.6f);
  EXPECT_TRUE(view->SpectatorControlsPanel->activeSelf());
  EXPECT_EQ(Watched(), "Me");
}

}  // namespace
}  // namespace modes_test
