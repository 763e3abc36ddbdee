/*
 * Keeps a stack of opened panels and closes the top one when the cancel input is performed. The
 * subscription follows enable and disable, while the input action itself stays enabled from Start
 * until the component is destroyed.
 */
#include "menus/UIStackablePanelsController.h"

void UIStackablePanelsController::Awake() { Instance = engine::Ref<UIStackablePanelsController>(this); }

void UIStackablePanelsController::OnEnable() {
  CancelAction.performed.Subscribe(this, &UIStackablePanelsController::CancelActionPerformed);
}

void UIStackablePanelsController::OnDisable() {
  CancelAction.performed.Unsubscribe(this, &UIStackablePanelsController::CancelActionPerformed);
}

void UIStackablePanelsController::Start() { CancelAction.Enable(); }

void UIStackablePanelsController::OnDestroy() { CancelAction.Disable(); }

void UIStackablePanelsController::OpenPanel(const engine::Ref<engine::GameObject>& panel) {
  if (!panel) return;
  m_Panels->push_back(panel);
  panel->SetActive(true);
}

void UIStackablePanelsController::CloseActivePanel() {
  if (!m_Panels->empty()) {
    // Popped before it is hidden, so code that reacts to the hiding already sees the stack without
    // it.
    engine::Ref<engine::GameObject> top = m_Panels->back();
    m_Panels->pop_back();
    if (top) top->SetActive(false);
    return;
  }
  // This pushes the close-game panel too, so a second cancel hides it again.
  OpenPanel(CloseGamePanel);
}

void UIStackablePanelsController::CancelActionPerformed(const engine::InputAction::CallbackContext&) {
  CloseActivePanel();
}
