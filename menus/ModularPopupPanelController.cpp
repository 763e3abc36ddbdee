/*
 * Rebuilds one popup window from a layout asset and tells listeners when it opens and closes.
 * Initialize removes the previous popup's modules, copies the layout's switches, creates a module
 * in each area that is switched on, then shows the window. ClosePanel only hides it; the modules
 * stay until the next Initialize. A click on the dimmer and a close button inside a module both
 * end in ClosePanel.
 */
#include "menus/ModularPopupPanelController.h"

#include "engine/core/Destroy.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void ModularPopupPanelController::Start() { BindDimmer(); }

// Called from Start and from Initialize, since Initialize may come first; the flag keeps it to one
// subscription. Without a dimmer the flag stays down, so a later call tries again.
void ModularPopupPanelController::BindDimmer() {
  // The dimmer closes only while it is interactable, which each popup's layout decides.
  if (*dimmerBound_ || !m_DimmerCloseButton) return;
  m_DimmerCloseButton->onClick.Subscribe(LifeToken(), [this] { HandleDimmerClicked(); });
  dimmerBound_ = true;
}

void ModularPopupPanelController::HandleDimmerClicked() {
  if (m_AllowDimmerClose) ClosePanel();
}

void ModularPopupPanelController::Initialize(const engine::Ref<ModularPopupPanelPrefabsHolderScriptable>& container) {
  BindDimmer();
  // The old modules leave at once: nothing may find them in the new popup before the end of the frame.
  for (engine::NonSerialized<engine::Ref<engine::GameObject>>* spawned :
       {&SpawnedTitlePanel, &SpawnedContextPanel, &SpawnedActionsPanel}) {
    if (engine::GameObject* old = (*spawned)->TryGet()) {
      old->SetActive(false);
      engine::Destroy(old);
    }
    *spawned = engine::Ref<engine::GameObject>();
  }

  if (m_PopupTransform) {
    const engine::Vector2 size = m_PopupTransform->sizeDelta();
    m_PopupTransform->SetSizeDelta({container->Width, size.y});
  }
  if (m_DimmerCloseButton) m_DimmerCloseButton->interactable = container->AllowDimmerClose;
  m_AllowDimmerClose = container->AllowDimmerClose;
  m_TitlePanelToggle = container->TitlePanelToggle;
  m_ContextPanelToggle = container->ContextPanelToggle;
  m_ActionsPanelToggle = container->ActionsPanelToggle;

  // An area that is switched off keeps the empty reference set above, which tells callers that it
  // has no module.
  if (m_TitlePanelToggle) SpawnedTitlePanel = CreateModule(container->TitlePrefab, m_TitlePanel);
  if (m_ContextPanelToggle) SpawnedContextPanel = CreateModule(container->ContextPrefab, m_ContextPanel);
  if (m_ActionsPanelToggle) SpawnedActionsPanel = CreateModule(container->ActionsPrefab, m_ActionsPanel);
  ApplyVisualChanges();

  // The modules are recorded before the window shows, so that what the activation enables finds them.
  if (m_PopupPanel) m_PopupPanel->SetActive(true);
  OnPopupInitialized->Invoke();
}

void ModularPopupPanelController::ClosePanel() {
  // Hidden before the notice, because a listener may call Initialize at once for the next popup;
  // hiding afterwards would take that one down.
  if (m_PopupPanel) m_PopupPanel->SetActive(false);
  OnPopupClosed->Invoke();
}

engine::Ref<engine::GameObject> ModularPopupPanelController::CreateModule(
    const engine::Ref<engine::GameObject>& prefab, const engine::Ref<engine::GameObject>& parent) {
  engine::Ref<engine::GameObject> module =
      engine::Instantiate(prefab, engine::Ref<engine::Transform>(parent->transform()), false);
  module->transform().SetLocalPosition(engine::Vector3());
  if (engine::Ref<engine::RectTransform> rect = module->GetComponent<engine::RectTransform>()) {
    // Anchors at the parent's opposite corners with a size delta of 0 make the module exactly as
    // large as its parent: in an area 1024 wide it is 1024 wide.
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
  }
  return module;
}

void ModularPopupPanelController::ApplyVisualChanges() {
  if (m_TitlePanel) m_TitlePanel->SetActive(m_TitlePanelToggle);
  if (m_ContextPanel) m_ContextPanel->SetActive(m_ContextPanelToggle);
  if (m_ActionsPanel) m_ActionsPanel->SetActive(m_ActionsPanelToggle);
  // Both frames must be assigned before either is used; otherwise the image keeps the sprite it
  // had.
  if (m_PopupBackgroundImage && m_ActionFrameSprite && m_EmptyFrameSprite) {
    m_PopupBackgroundImage->sprite = m_ActionsPanelToggle ? m_ActionFrameSprite->name() : m_EmptyFrameSprite->name();
  }
}

void ModularPopupPanelCloseButton::Awake() {
  m_ModularPopup = GetComponentInParent<ModularPopupPanelController>(true);
  m_Button = GetComponent<engine::Button>();
}

void ModularPopupPanelCloseButton::OnEnable() {
  if (*m_Button) (*m_Button)->onClick.Subscribe(this, &ModularPopupPanelCloseButton::OnClicked);
}

void ModularPopupPanelCloseButton::OnDisable() {
  if (*m_Button) (*m_Button)->onClick.Unsubscribe(this, &ModularPopupPanelCloseButton::OnClicked);
}

void ModularPopupPanelCloseButton::OnClicked() {
  // Without a controller above the button, or with Active off, the click does nothing.
  if (Active && *m_ModularPopup) (*m_ModularPopup)->ClosePanel();
}
