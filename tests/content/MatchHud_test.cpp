#include <gtest/gtest.h>

#include <memory>

#include "combat/hud/UIBehavior_2TeamsDeathmatch.h"
#include "combat/hud/UIControllers.h"
#include "combat/hud/UIManager.h"
#include "combat/hud/UIMobileControlsManager.h"
#include "combat/match/MatchControllerBase.h"
#include "combat/match/MatchManager.h"
#include "combat/match/TeamToken.h"
#include "content/hud/HudBuilders.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Templates.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/core/testing/QuietOptions.h"
#include "engine/ui/RectTransform.h"

namespace match_hud_test {
namespace {

// Named as the shooting-range mode, so that the HUD's type test by name holds.
class ShootRange : public MatchControllerBase {
  ENGINE_TYPE(ShootRange, "Tests.ShootRange", MatchControllerBase)

 public:
  ShootRange() = default;
  bool CanShootNow() override { return true; }
  void Initialize(engine::Ref<MatchManager> manager) override {
    MatchControllerBase::Initialize(manager);
    manager->SetTeams({TeamToken(1), TeamToken(2)});
    manager->SetMyTeamToken(TeamToken(1));
  }
};

TEST(MatchHudTest, TheHudTemplateBindsTheModesPanelAndOffersItsControls) {
  engine::Context ctx{engine::testing::QuietOptions()};
  engine::Context::Scope scope{ctx};
  engine::testing::LogCapture logs;
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("MatchManager");
  go->SetActive(false);
  engine::Ref<ShootRange> mode = go->AddComponent<ShootRange>();
  engine::Ref<MatchManager> hub = go->AddComponent<MatchManager>();
  hub->MatchControllers = {engine::Ref<IMatchController>(mode)};
  hub->UIBehaviourParent = engine::GameObject::Create("Panels")->AddComponent<engine::RectTransform>();
  go->SetActive(true);

  engine::Ref<engine::GameObject> hudObject = engine::Instantiate(engine::Templates::Get(content::hud::kMatchHud));
  ASSERT_TRUE(hudObject);
  ctx.Frame(0.02f);
  engine::Ref<Tarnvale::Gameplay::UIManager> hud = Tarnvale::Gameplay::UIManager::Instance();
  ASSERT_TRUE(hud);
  EXPECT_TRUE(hud->gameObject().GetInstanceID() == hudObject->GetInstanceID());

  engine::Ref<MatchUIBehaviorBase> panel = *hud->m_CurrentActiveUI;
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->TypeName(), "UIBehavior_2TeamsDeathmatch");
  EXPECT_TRUE(panel->transform().IsChildOf(hub->UIBehaviourParent->transform()));
  EXPECT_TRUE(std::dynamic_pointer_cast<UIController_ShootRange>(*panel->UserInterfaceController));

  // The modes reach the layout of this HUD through their base.
  engine::Ref<UIMobileControlsManager> controls = mode->UIMobileControlsManager();
  ASSERT_TRUE(controls);
  EXPECT_TRUE(controls->transform().IsChildOf(hud->transform()));
  EXPECT_EQ(controls, hud->MobileControlsManager);

  hub->SetState(MatchState::Results);
  EXPECT_FALSE(hud->GameplayUI->activeSelf());
  EXPECT_TRUE(panel.As<UIBehavior_2TeamsDeathmatch>()->ResultsPanel->activeSelf());
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace match_hud_test
