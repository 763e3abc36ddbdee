/*
 * Checks how the HUD picks, builds and replaces the panel for the running match mode. Each HUD
 * test first makes a hub with one mode, then a HUD whose rows pair a mode label with a panel
 * template, and lets one frame pass so that the set-up runs against that hub. The tests then read
 * the current panel and drive it through hub state changes or a direct second set-up. The last
 * test leaves the HUD out and initializes a panel by hand. The order hub, then HUD, matters,
 * because the HUD's set-up looks for the mode during that first frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "HudTestKit.h"
#include "combat/hud/UIControllers.h"
#include "combat/hud/UIManager.h"
#include "engine/core/Templates.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"

namespace hud_test {
namespace {

using Tarnvale::Gameplay::LabelOnlyString;
using Tarnvale::Gameplay::UIManager;
using Tarnvale::Gameplay::UIPanelReferenceEntry;

// Another kind of panel, to tell the rows apart.
class TwoTeamsPanel : public RecordingPanel {
  ENGINE_TYPE(TwoTeamsPanel, "Tests.TwoTeamsPanel", RecordingPanel)

 public:
  TwoTeamsPanel() = default;
};

class HudManagerTest : public test_support::ContextFixture {
 protected:
  // The templates must be registered before MakeHud, which fetches them by these same path
  // strings.
  HudManagerTest() {
    engine::Templates::Register("Tests/Recording Panel",
                                [](engine::GameObject& root) { root.AddComponent<RecordingPanel>(); });
    engine::Templates::Register("Tests/Two Teams Panel",
                                [](engine::GameObject& root) { root.AddComponent<TwoTeamsPanel>(); });
  }

  // The HUD manager with rows for the stand-in modes; it runs its set-up at the first frame.
  engine::Ref<UIManager> MakeHud() {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("HUD");
    // The object stays inactive while it is filled, so the component does not start with empty
    // rows.
    go->SetActive(false);
    engine::Ref<UIManager> hud = go->AddComponent<UIManager>();
    hud->GameplayUI = engine::GameObject::Create("GameplayUI");
    const engine::Ref<MatchUIBehaviorBase> recording = engine::Templates::Get<RecordingPanel>("Tests/Recording Panel");
    const engine::Ref<MatchUIBehaviorBase> twoTeams =
        engine::Templates::Get<TwoTeamsPanel>("Tests/Two Teams Panel");
    // The labels are the mode class names. The two deathmatch rows carry different panel types, so
    // the type of the resulting panel tells which row was taken.
    hud->UIPanelTemplates = {
        UIPanelReferenceEntry{"Range", LabelOnlyString{"ShootRange"}, recording},
        UIPanelReferenceEntry{"Deathmatch", LabelOnlyString{"DM_2TeamsMultiplayer"}, recording},
        UIPanelReferenceEntry{"Online deathmatch", LabelOnlyString{"DM_2TeamsOnline"}, twoTeams},
        UIPanelReferenceEntry{"Sandbox", LabelOnlyString{"Sandbox"}, recording},
    };
    go->SetActive(true);
    Step();
    return hud;
  }
};

TEST_F(HudManagerTest, AShootingRangeGetsItsPanelUnderTheHubsUIParentAndTheRangeController) {
  engine::Ref<ShootRange> mode = MakeHub<ShootRange>();
  engine::Ref<MatchManager> hub = mode->Manager();
  // The scale of 2 makes the check below meaningful: a panel that kept its world size when
  // parented would end with a local scale of 0.5 instead of 1.
  hub->UIBehaviourParent->transform().SetLocalScale(engine::Vector3(2.0f, 2.0f, 2.0f));
  engine::Ref<UIManager> hud = MakeHud();

  engine::Ref<MatchUIBehaviorBase> panel = *hud->m_CurrentActiveUI;
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->TypeName(), "RecordingPanel");
  EXPECT_EQ(panel->transform().parent(), engine::Ref<engine::Transform>(&hub->UIBehaviourParent->transform()));
  EXPECT_EQ(panel->transform().localPosition(), engine::Vector3::zero());
  EXPECT_EQ(panel->transform().localScale(), engine::Vector3::one());
  EXPECT_TRUE(*panel->IsInitialized);
  EXPECT_EQ(*panel->Controller, engine::Ref<IMatchController>(mode));
  const std::shared_ptr<IUserInterfaceController> ui = *panel->UserInterfaceController;
  ASSERT_TRUE(ui);
  EXPECT_TRUE(std::dynamic_pointer_cast<UIController_ShootRange>(ui));
  EXPECT_EQ(ui->MatchUIBehavior(), panel);

  // From then on the panel hears every state.
  hub->SetState(MatchState::RoundRunning);
  // The list holds this one state, so nothing was delivered to the panel during its set-up.
  EXPECT_EQ(panel.As<RecordingPanel>()->handled, std::vector<MatchState>{MatchState::RoundRunning});
}

TEST_F(HudManagerTest, AnOnlineVariantUsesItsOwnRowAndLogsItsPanel) {
  engine::testing::LogCapture logs;
  MakeHub<DM_2TeamsOnline>();
  engine::Ref<UIManager> hud = MakeHud();
  engine::Ref<MatchUIBehaviorBase> panel = *hud->m_CurrentActiveUI;
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->TypeName(), "TwoTeamsPanel");
  // The online mode derives from DM_2TeamsMultiplayer and gets that mode's UI controller, although
  // its panel comes from its own row.
  EXPECT_TRUE(std::dynamic_pointer_cast<UIController_DM_2TeamsMultiplayer>(*panel->UserInterfaceController));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Info, "Initializing UI Controller: TwoTeamsPanel"));
}

TEST_F(HudManagerTest, TheGameplayLayerHidesAtResultsOnly) {
  engine::Ref<ShootRange> mode = MakeHub<ShootRange>();
  engine::Ref<UIManager> hud = MakeHud();
  mode->Manager()->SetState(MatchState::Results);
  EXPECT_FALSE(hud->GameplayUI->activeSelf());
  // The layer must come back without a new set-up, as the next state after the results shows.
  mode->Manager()->SetState(MatchState::PreRoundStart);
  EXPECT_TRUE(hud->GameplayUI->activeSelf());
}

TEST_F(HudManagerTest, ASecondSetUpUninitialisesAndDestroysTheFirstPanel) {
  engine::testing::LogCapture logs;
  engine::Ref<DM_2TeamsOnline> mode = MakeHub<DM_2TeamsOnline>();
  engine::Ref<UIManager> hud = MakeHud();
  engine::Ref<MatchUIBehaviorBase> first = *hud->m_CurrentActiveUI;
  // MakeHud has already set up one panel, so this direct call has something to replace.
  hud->SetupUIPanel(engine::Ref<IMatchController>(mode));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Info, "Uninitializing UI Controller: TwoTeamsPanel"));
  engine::Ref<MatchUIBehaviorBase> second = *hud->m_CurrentActiveUI;
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  // The old panel is tested after a frame has passed, which gives its destruction time to take
  // effect; a reference to a destroyed object then reads as false.
  Step();
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
}

TEST_F(HudManagerTest, AModeWithoutUIControllerRaisesAndKeepsTheNewPanel) {
  engine::Ref<Sandbox> mode = MakeHub<Sandbox>();
  engine::Ref<UIManager> hud = MakeHud();
  try {
    // Calling the set-up directly lets the exception reach this test instead of being raised
    // inside a frame.
    hud->SetupUIPanel(engine::Ref<IMatchController>(mode));
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "No UI controller available.");
  }
  engine::Ref<MatchUIBehaviorBase> panel = *hud->m_CurrentActiveUI;
  // The panel is created and initialized before the missing controller raises the error, so it
  // remains current with an empty controller.
  ASSERT_TRUE(panel);
  EXPECT_TRUE(*panel->IsInitialized);
  EXPECT_FALSE(*panel->UserInterfaceController);
}

TEST_F(HudManagerTest, AModeWithoutRowStopsTheSetUp) {
  engine::Ref<ShootRange> mode = MakeHub<ShootRange>();
  engine::Ref<UIManager> hud = MakeHud();
  // The HUD already has a panel from its first frame. The failed set-up must not leave that one as
  // current.
  hud->UIPanelTemplates.clear();
  EXPECT_THROW(hud->SetupUIPanel(engine::Ref<IMatchController>(mode)), std::runtime_error);
  EXPECT_FALSE(*hud->m_CurrentActiveUI);
}

TEST_F(HudManagerTest, APanelIgnoresStatesUntilInitialized) {
  MakeHub<ShootRange>();
  engine::Ref<RecordingPanel> panel = engine::GameObject::Create("Panel")->AddComponent<RecordingPanel>();
  MatchManager::Instance()->SetState(MatchState::RoundRunning);
  EXPECT_TRUE(panel->handled.empty());
  // RoundRunning was set before this call and is not replayed: only the later RoundEnded reaches
  // the list.
  panel->Initialize(MatchManager::Instance()->CurrentMatchController());
  MatchManager::Instance()->SetState(MatchState::RoundEnded);
  EXPECT_EQ(panel->handled, std::vector<MatchState>{MatchState::RoundEnded});
}

}  // namespace
}  // namespace hud_test
