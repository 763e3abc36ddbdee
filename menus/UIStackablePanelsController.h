/*
 * Declares the panel stack and the cancel input that unwinds it. A panel joins the stack through
 * OpenPanel; one activated directly is unknown here, and cancel will not close it.
 */
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/input/InputAction.h"

// Opened panels close newest first on the cancel input; with none open, cancel opens the close-game panel.
class UIStackablePanelsController : public engine::Behaviour {
  ENGINE_TYPE(UIStackablePanelsController, "UIStackablePanelsController", engine::Behaviour)

 public:
  UIStackablePanelsController() = default;
  UIStackablePanelsController(const UIStackablePanelsController&) = default;

  // Set in Awake, so code that runs before this component's Awake cannot rely on it.
  inline static engine::PerContext<engine::Ref<UIStackablePanelsController>> Instance;

  engine::Ref<engine::GameObject> CloseGamePanel;
  engine::InputAction CancelAction{"cancel", engine::InputActionType::Button};
  // The newest panel is at the back. Opening a panel twice stores it twice, and it then takes two
  // closes to remove both entries.
  engine::NonSerialized<std::vector<engine::Ref<engine::GameObject>>> m_Panels;

  void OpenPanel(const engine::Ref<engine::GameObject>& panel);
  void CloseActivePanel();
  void CancelActionPerformed(const engine::InputAction::CallbackContext& context);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;
};
