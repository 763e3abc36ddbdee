#pragma once

#include <string>
#include <vector>

#include "combat/hud/MatchUIBehaviorBase.h"
#include "combat/match/IMatchController.h"
#include "combat/match/MatchState.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/MonoSingleton.h"
#include "toolkit/values/LabelOnlyString.h"

class UIMobileControlsManager;

namespace Tarnvale::Gameplay {

// One row of the HUD panel table: the panel template for one concrete mode class.
struct UIPanelReferenceEntry {
  std::string name;
  // The simple class name of the match controller, such as "DM_2TeamsMultiplayer".
  LabelOnlyString classType;
  engine::Ref<MatchUIBehaviorBase> panel;
};

// The gameplay scene's match HUD: the panel of the active mode and the active on-screen control layout. Not the
// application's menu manager of the same short name.
class UIManager : public MonoSingleton<UIManager> {
  ENGINE_TYPE(UIManager, "Tarnvale.Gameplay.UIManager", MonoSingleton<UIManager>)

 public:
  UIManager() = default;
  UIManager(const UIManager&) = default;

  engine::Event<engine::Ref<::UIMobileControlsManager>> OnMobileControlsManagerChanged;
  engine::Ref<::UIMobileControlsManager> MobileControlsManager;
  std::vector<UIPanelReferenceEntry> UIPanelTemplates;
  engine::NonSerialized<engine::Ref<MatchUIBehaviorBase>> m_CurrentActiveUI;
  engine::Ref<engine::GameObject> GameplayUI;

  void SetMobileControls(engine::Ref<::UIMobileControlsManager> controls);

  // Replaces the shown panel with the one made for `controller`. Throws when the controller has no row in
  // UIPanelTemplates or is of a kind without a UI controller; in the second case the new panel stays.
  void SetupUIPanel(engine::Ref<IMatchController> controller);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void MatchManager_OnStateChanged(MatchState lastState, MatchState newState);
};

}  // namespace Tarnvale::Gameplay
