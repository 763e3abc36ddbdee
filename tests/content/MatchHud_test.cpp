/*
 * Builds a shooting range match, instantiates the HUD template beside it and checks that the two
 * find each other. The mode's panel must hang under the match's own parent object while the touch
 * controls hang under the HUD, and the mode must reach those controls through its base. Moving the
 * match to its results must then hide the gameplay part.
 */
#include <gtest/gtest.h>

#include <memory>

#include "combat/hud/UIControllers.h"
#include "combat/hud/UIManager.h"
#include "combat/hud/UIMobileControlsManager.h"
#include "combat/match/MatchManager.h"
#include "content/hud/HudBuilders.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Templates.h"
#include "tests/combat/match/TestMatchController.h"
#include "tests/support/ContextFixture.h"

namespace match_hud_test {
namespace {

using MatchHudTest = test_support::GameContentFixture;

TEST_F(MatchHudTest, TheHudTemplateBindsTheModesPanelAndOffersItsControls) {
  const TestMatch<ShootRange> match(WithPanelParent, "MatchManager");
  const engine::Ref<ShootRange> mode = match.controller;
  const engine::Ref<MatchManager> hub = match.hub;

  engine::Ref<engine::GameObject> hudObject = engine::Instantiate(engine::Templates::Get(content::hud::kMatchHud));
  ASSERT_TRUE(hudObject);
  // The HUD's instance and its active panel are read only after this step.
  Step();
  engine::Ref<Tarnvale::Gameplay::UIManager> hud = Tarnvale::Gameplay::UIManager::Instance();
  ASSERT_TRUE(hud);
  // Comparing instance IDs proves that the singleton is the object just instantiated and not
  // another HUD.
  EXPECT_TRUE(hud->gameObject().GetInstanceID() == hudObject->GetInstanceID());

  engine::Ref<MatchUIBehaviorBase> panel = *hud->m_CurrentActiveUI;
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->TypeName(), "UIBehavior_ShootRange");
  EXPECT_TRUE(panel->transform().IsChildOf(hub->UIBehaviourParent->transform()));
  EXPECT_TRUE(std::dynamic_pointer_cast<UIController_ShootRange>(*panel->UserInterfaceController));

  // The modes reach the layout of this HUD through their base.
  engine::Ref<UIMobileControlsManager> controls = mode->UIMobileControlsManager();
  ASSERT_TRUE(controls);
  EXPECT_TRUE(controls->transform().IsChildOf(hud->transform()));
  EXPECT_EQ(controls, hud->MobileControlsManager);

  hub->SetState(MatchState::Results);
  EXPECT_FALSE(hud->GameplayUI->activeSelf());
  // Checked last, so it covers binding, panel creation and the state change together.
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace match_hud_test
