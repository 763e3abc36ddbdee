/*
 * Declares the popup window, the layout asset it is built from and the components placed inside
 * it. A caller passes a layout to Initialize; the controller copies its switches and keeps the
 * created modules in its Spawned fields, where the caller can then fill in texts. Opening and
 * closing are announced through static events, so a listener needs no reference to the window.
 */
#pragma once

#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "toolkit/singletons/SerializedBases.h"

namespace engine {
class Button;
class Image;
class RectTransform;
}  // namespace engine

// One kind of popup: the module templates of its three areas and its layout switches.
class ModularPopupPanelPrefabsHolderScriptable : public toolkit::SerializedAsset {
  ENGINE_TYPE(ModularPopupPanelPrefabsHolderScriptable, "ModularPopupPanelPrefabsHolderScriptable",
              toolkit::SerializedAsset)

 public:
  ModularPopupPanelPrefabsHolderScriptable() = default;

  // A template is used only when its area's toggle below is on; for an area that is off it may
  // stay empty.
  engine::Ref<engine::GameObject> TitlePrefab;
  engine::Ref<engine::GameObject> ContextPrefab;
  engine::Ref<engine::GameObject> ActionsPrefab;
  bool AllowDimmerClose = true;
  bool TitlePanelToggle = true;
  bool ContextPanelToggle = true;
  bool ActionsPanelToggle = true;
  // Written to the x of the popup's size delta, so it is the real width only while the popup's
  // left and right anchors coincide.
  float Width = 1024.0f;
  // Smaller is shown first by the popup queue.
  int proiority = 2;
};

// The menu's one popup window, rebuilt from a layout asset each time it is shown.
class ModularPopupPanelController : public toolkit::SerializedBehaviour {
  ENGINE_TYPE(ModularPopupPanelController, "ModularPopupPanelController", toolkit::SerializedBehaviour)

 public:
  ModularPopupPanelController() = default;
  ModularPopupPanelController(const ModularPopupPanelController&) = default;

  inline static engine::PerContext<engine::Event<>> OnPopupInitialized{engine::Event<>(engine::startsWithEmptyHandler)};
  // Raised by each ClosePanel call, even if the window was already hidden.
  inline static engine::PerContext<engine::Event<>> OnPopupClosed{engine::Event<>(engine::startsWithEmptyHandler)};

  // Showing and hiding switch this object and IsShown reads its state back, so there is no
  // separate open flag to keep in step.
  engine::Ref<engine::GameObject> m_PopupPanel;
  engine::Ref<engine::RectTransform> m_PopupTransform;
  engine::Ref<engine::Button> m_DimmerCloseButton;
  // The fixed parents of the modules. One whose area is switched on must be set, since the module
  // is created under it.
  engine::Ref<engine::GameObject> m_TitlePanel;
  engine::Ref<engine::GameObject> m_ContextPanel;
  engine::Ref<engine::GameObject> m_ActionsPanel;
  engine::Ref<engine::Image> m_PopupBackgroundImage;
  engine::Ref<engine::Sprite> m_ActionFrameSprite;
  engine::Ref<engine::Sprite> m_EmptyFrameSprite;
  // These switches are overwritten by each Initialize, so a value set by hand lasts only until the
  // next popup.
  bool m_AllowDimmerClose = true;
  bool m_TitlePanelToggle = true;
  bool m_ContextPanelToggle = true;
  bool m_ActionsPanelToggle = true;

  // The modules belong to the current popup: the next Initialize deactivates and destroys them, so
  // callers should fetch them anew each time.
  engine::NonSerialized<engine::Ref<engine::GameObject>> SpawnedTitlePanel;
  engine::NonSerialized<engine::Ref<engine::GameObject>> SpawnedContextPanel;
  engine::NonSerialized<engine::Ref<engine::GameObject>> SpawnedActionsPanel;

  void Initialize(const engine::Ref<ModularPopupPanelPrefabsHolderScriptable>& container);
  void ClosePanel();
  engine::Ref<engine::GameObject> CreateModule(const engine::Ref<engine::GameObject>& prefab,
                                               const engine::Ref<engine::GameObject>& parent);
  // Applies the copied switches to the areas and the background; it creates no modules, so
  // switching an area on by hand shows it without one.
  void ApplyVisualChanges();
  bool IsShown() const { return m_PopupPanel && m_PopupPanel->activeSelf(); }

  void Start() override;

 private:
  void BindDimmer();
  void HandleDimmerClicked();
  engine::NonSerialized<bool> dimmerBound_{false};
};

// A button inside a module that closes the popup it was created in.
class ModularPopupPanelCloseButton : public engine::Behaviour {
  ENGINE_TYPE(ModularPopupPanelCloseButton, "ModularPopupPanelCloseButton", engine::Behaviour)

 public:
  ModularPopupPanelCloseButton() = default;
  ModularPopupPanelCloseButton(const ModularPopupPanelCloseButton&) = default;

  bool Active = true;
  engine::NonSerialized<engine::Ref<ModularPopupPanelController>> m_ModularPopup;
  engine::NonSerialized<engine::Ref<engine::Button>> m_Button;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnClicked();
};

// Marks the popup's background; no behaviour.
class ModularPopupPanelBackgroundVisualizer : public engine::Behaviour {
  ENGINE_TYPE(ModularPopupPanelBackgroundVisualizer, "ModularPopupPanelBackgroundVisualizer", engine::Behaviour)

 public:
  ModularPopupPanelBackgroundVisualizer() = default;
  ModularPopupPanelBackgroundVisualizer(const ModularPopupPanelBackgroundVisualizer&) = default;
};
