/*
 * Builds the HUD panel that fits the active match mode and keeps track of the active control
 * layout. Start takes the mode from the match hub and gives it to SetupUIPanel, which removes the
 * old panel, finds a template by the mode's class name, creates the panel and binds a UI
 * controller to it. SetMobileControls stores a layout and announces it, and the match modes read
 * it back through MatchControllerBase.
 */
#include "combat/hud/UIManager.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "combat/hud/IUserInterfaceController.h"
#include "combat/hud/UIControllers.h"
#include "combat/hud/UIMobileControlsManager.h"
#include "combat/match/MatchControllerBase.h"
#include "combat/match/MatchManager.h"
#include "engine/core/Destroy.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace Tarnvale::Gameplay {

namespace {

// IsA also accepts derived modes, while the template lookup in SetupUIPanel compares the exact
// class name. A new mode derived from a known one thus gets a UI controller here but still needs
// its own row in the table.
std::shared_ptr<IUserInterfaceController> ControllerFor(const engine::Object& mode) {
  // Most derived kinds first: the online variants derive from these.
  if (mode.IsA("TDM_2TeamsMultiplayer")) return std::make_shared<UIController_DM_2TeamsSingleplayer>();
  if (mode.IsA("DM_2TeamsSingleplayer")) return std::make_shared<UIController_DM_2TeamsSingleplayer>();
  if (mode.IsA("DM_2TeamsMultiplayer")) return std::make_shared<UIController_DM_2TeamsMultiplayer>();
  if (mode.IsA("ShootRange")) return std::make_shared<UIController_ShootRange>();
  return nullptr;
}

}  // namespace

void UIManager::SetMobileControls(engine::Ref<::UIMobileControlsManager> controls) {
  MobileControlsManager = controls;
  // Raised after the field is set, so listeners that read MobileControlsManager see the new
  // layout.
  OnMobileControlsManagerChanged.Invoke(controls);
}

void UIManager::OnEnable() { MatchManager::OnStateChanged->Subscribe(this, &UIManager::MatchManager_OnStateChanged); }

void UIManager::OnDisable() {
  MatchManager::OnStateChanged->Unsubscribe(this, &UIManager::MatchManager_OnStateChanged);
}

void UIManager::Start() {
  // The hub and its controller must both exist by Start: a missing hub throws here, a missing
  // controller in SetupUIPanel.
  engine::Ref<MatchManager> hub = MatchManager::Instance();
  if (!hub) throw std::runtime_error("UIManager: no match hub");
  SetupUIPanel(hub->CurrentMatchController());
}

void UIManager::MatchManager_OnStateChanged(MatchState, MatchState newState) {
  // Every state other than Results turns the object on again, so a match after the results needs
  // no separate reset.
  if (GameplayUI) GameplayUI->SetActive(newState != MatchState::Results);
}

void UIManager::SetupUIPanel(engine::Ref<IMatchController> controller) {
  if (engine::Ref<MatchUIBehaviorBase> shown = *m_CurrentActiveUI) {
    // Unbound before the panel is destroyed, because the UI controller belongs to the panel and
    // may still use it.
    if (const std::shared_ptr<IUserInterfaceController> ui = *shown->UserInterfaceController) ui->Uninitialize();
    engine::Destroy(&shown->gameObject());
  }
  *m_CurrentActiveUI = nullptr;

  const engine::Object* mode = dynamic_cast<const engine::Object*>(controller.TryGet());
  // The old panel is already removed, so a throw here or at the row check leaves the HUD without
  // one.
  if (mode == nullptr) throw std::runtime_error("UIManager: no match controller");
  const std::string className(mode->TypeName());
  const UIPanelReferenceEntry* row = nullptr;
  // The first matching row wins if a class is listed twice.
  for (const UIPanelReferenceEntry& entry : UIPanelTemplates) {
    if (entry.classType.label == className) {
      row = &entry;
      break;
    }
  }
  if (row == nullptr || !row->panel) throw std::runtime_error("UIManager: no UI panel for " + className);

  engine::Ref<engine::RectTransform> parent = controller->Manager()->UIBehaviourParent;
  engine::Ref<engine::Transform> parentTransform;
  if (parent) parentTransform = &parent->transform();
  engine::Ref<MatchUIBehaviorBase> panel = engine::Instantiate(row->panel, parentTransform);
  // Clears any offset or scale that came with the template or its new parent.
  panel->transform().SetLocalPosition(engine::Vector3::zero());
  panel->transform().SetLocalScale(engine::Vector3::one());
  *m_CurrentActiveUI = panel;
  // The panel is recorded before this call, so if a later step throws, the next SetupUIPanel still
  // finds and removes it.
  panel->Initialize(controller);

  const std::shared_ptr<IUserInterfaceController> ui = ControllerFor(*mode);
  if (!ui) throw std::runtime_error("No UI controller available.");
  ui->Initialize(panel);
}

}  // namespace Tarnvale::Gameplay

// The modes reach the active control layout through their base.
engine::Ref<::UIMobileControlsManager> MatchControllerBase::UIMobileControlsManager() const {
  engine::Ref<Tarnvale::Gameplay::UIManager> hud = Tarnvale::Gameplay::UIManager::Instance();
  // Callers have to expect none, both without a HUD and before a layout is set.
  if (!hud) return nullptr;
  return hud->MobileControlsManager;
}
