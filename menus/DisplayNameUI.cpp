/*
 * Drives a popup for editing the player's name: an input field, a content panel showing the
 * check's state, and done and revert buttons. An edit waits for a short pause in typing, then goes
 * through the content panel to CommonDataManager, whose answer selects the state shown. The field
 * and buttons find that content panel through the popup that holds them, each time they are
 * enabled. What they subscribe to in OnEnable is dropped in OnDisable.
 */
#include "menus/DisplayNameUI.h"

#include "backend/CommonDataManager.h"
#include "backend/PlayFabAccountInfoManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "menus/ModularPopupPanelController.h"

std::string DisplayNameUIBase::GetDisplayName() {
  return CommonDataManager::IsInitialized() ? CommonDataManager::Instance()->GetPlayerName() : std::string();
}

// Without a manager the callback gets false at once, so a caller showing a pending check still
// receives an answer. The callback may be empty.
void DisplayNameUIBase::SetDisplayName(const std::string& displayName, std::function<void(bool)> callback) {
  if (CommonDataManager::IsInitialized()) {
    CommonDataManager::Instance()->SetPlayerName(displayName, std::move(callback));
  } else if (callback) {
    callback(false);
  }
}

void DisplayNameUIBase::ApplyPlayerName() {
  if (CommonDataManager::IsInitialized()) CommonDataManager::Instance()->ApplyPlayerName();
}

void DisplayNameUIBase::RevertToOriginalName() {
  if (CommonDataManager::IsInitialized()) CommonDataManager::Instance()->RevertPlayerName();
}

bool DisplayNameUIBase::IsPlayerNameValid() const {
  return CommonDataManager::IsInitialized() && CommonDataManager::Instance()->IsPlayerNameValid();
}

// No value means there is no account manager, which callers can tell apart from an account whose
// name is empty.
std::optional<std::string> DisplayNameUIBase::GetEditableDisplayName() {
  const engine::Ref<PlayFabAccountInfoManager> account = PlayFabAccountInfoManager::Instance();
  if (!account) return std::nullopt;
  return *account->displayName;
}

// The three lists are applied in turn, so an object placed in more than one follows the last list
// that holds it. Empty entries are skipped.
void DisplayNameDemoUI::SetState(DisplayNameState state) {
  m_State = state;
  for (const auto& o : NameAvailableObjs) {
    if (o) o->SetActive(state == DisplayNameState::Available);
  }
  for (const auto& o : NameUnavailableObjs) {
    if (o) o->SetActive(state == DisplayNameState::Unavailable);
  }
  for (const auto& o : LoadingObjs) {
    if (o) o->SetActive(state == DisplayNameState::Checking);
  }
}

void DisplayNameDemoUI::OnEnable() {
  m_Controller = GetComponentInParent<ModularPopupPanelController>(true);
  // Looked for in this popup's modules only: the last popup's modules may still be on their way out.
  m_RevertButton = engine::Ref<DisplayNameRevertButton>();
  if (ModularPopupPanelController* popup = m_Controller->TryGet()) {
    // The first module with a revert button wins; once one is found, the remaining modules are
    // skipped.
    for (const engine::Ref<engine::GameObject>& module :
         {*popup->SpawnedTitlePanel, *popup->SpawnedContextPanel, *popup->SpawnedActionsPanel}) {
      if (!module || *m_RevertButton) continue;
      m_RevertButton = module->GetComponentInChildren<DisplayNameRevertButton>(true);
    }
  }
  // Hidden first, then shown again only if the current name is valid, so the button is not offered
  // when there is no good name to return to.
  if (*m_RevertButton) (*m_RevertButton)->gameObject().SetActive(false);
  if (IsPlayerNameValid()) {
    AllowRevertButton();
    SetState(DisplayNameState::Available);
  } else {
    SetState(DisplayNameState::Unavailable);
  }
}

void DisplayNameDemoUI::CheckDisplayNameAvailability(const std::string& name) {
  SetState(DisplayNameState::Checking);
  const engine::Ref<DisplayNameDemoUI> self(this);
  // The answer may come after this panel is gone, so the callback holds a Ref and tests it instead
  // of capturing this.
  SetDisplayName(name, [self](bool accepted) {
    if (DisplayNameDemoUI* ui = self.TryGet()) {
      ui->SetState(accepted ? DisplayNameState::Available : DisplayNameState::Unavailable);
    }
  });
}

void DisplayNameDemoUI::AllowRevertButton() {
  if (*m_RevertButton) (*m_RevertButton)->gameObject().SetActive(true);
}

void DisplayNameDemoUI::HidePanel() {
  if (*m_Controller) (*m_Controller)->ClosePanel();
}

namespace {

// Gives an empty Ref when there is no popup or its context panel is not spawned; callers test it
// before use.
engine::Ref<DisplayNameDemoUI> FindDisplayNameContent(const engine::Ref<ModularPopupPanelController>& popup) {
  if (!popup || !*popup->SpawnedContextPanel) return {};
  return (*popup->SpawnedContextPanel)->GetComponentInChildren<DisplayNameDemoUI>(true);
}

}  // namespace

void DisplayNameInputField::OnEnable() {
  m_Controller = GetComponentInParent<ModularPopupPanelController>(true);
  m_DisplayNameUIBase = FindDisplayNameContent(*m_Controller);
  m_Field = GetComponent<engine::InputField>();
  if (!*m_Field) return;
  // The field holds the name as typed (logical order), never the shaped form, which an edit would send back.
  const std::optional<std::string> name = DisplayNameUIBase::GetEditableDisplayName();
  // No account clears the field, and a placeholder name leaves its text untouched so the player is
  // not shown a generated name. Filling without notifying, and subscribing only afterwards, keeps
  // this setup from starting a name check.
  if (!name) {
    (*m_Field)->SetTextWithoutNotify(std::string());
  } else if (!name->starts_with(PlayFabAccountInfoManager::kPlaceholderPrefix)) {
    (*m_Field)->SetTextWithoutNotify(*name);
  }
  (*m_Field)->onValueChanged.Subscribe(this, &DisplayNameInputField::CheckNameAvailability);
}

void DisplayNameInputField::OnDisable() {
  if (*m_Field) (*m_Field)->onValueChanged.Unsubscribe(this, &DisplayNameInputField::CheckNameAvailability);
  // A check left pending would rename the account after the popup closed.
  if (*m_Coroutine != engine::RoutineHandle{}) StopRoutine(*m_Coroutine);
  // Cleared so that a later enable or edit does not try to stop a routine that has already ended.
  m_Coroutine = engine::RoutineHandle{};
}

// Each edit cancels the waiting check and starts a new one: typing "a", "ab", "abc" with pauses
// shorter than kCheckDelaySeconds sends only "abc".
void DisplayNameInputField::CheckNameAvailability(std::string name) {
  if (*m_Coroutine != engine::RoutineHandle{}) StopRoutine(*m_Coroutine);
  m_Coroutine = StartRoutine(DelayedCheck(std::move(name)));
}

// The checking state shows at once, before the delay, so the previous verdict does not stand
// beside a changed name.
engine::Routine DisplayNameInputField::DelayedCheck(std::string name) {
  if (*m_DisplayNameUIBase) (*m_DisplayNameUIBase)->SetState(DisplayNameDemoUI::DisplayNameState::Checking);
  co_await engine::WaitForSeconds(kCheckDelaySeconds);
  // The wait is over, so the handle is dropped before the check starts; from here on an edit
  // starts a new routine without stopping this one.
  m_Coroutine = engine::RoutineHandle{};
  if (*m_DisplayNameUIBase) (*m_DisplayNameUIBase)->CheckDisplayNameAvailability(name);
}

// Shared by the buttons: finds the popup's content and listens for clicks. A missing Button leaves
// nothing subscribed, which OnDisable allows for with the same test.
void DisplayNameButtonBase::OnEnable() {
  m_Controller = GetComponentInParent<ModularPopupPanelController>(true);
  m_DisplayNameUIBase = FindDisplayNameContent(*m_Controller);
  m_Button = GetComponent<engine::Button>();
  if (*m_Button) (*m_Button)->onClick.Subscribe(this, &DisplayNameButtonBase::Clicked);
}

void DisplayNameButtonBase::OnDisable() {
  if (*m_Button) (*m_Button)->onClick.Unsubscribe(this, &DisplayNameButtonBase::Clicked);
}

// Closes the panel and then applies the name. The local copy of the Ref means the second call does
// not read this button's field again after closing has begun.
void DisplayNameDoneButton::HandlePlayerClickButton() {
  engine::Ref<DisplayNameDemoUI> content = *m_DisplayNameUIBase;
  if (!content) return;
  content->HidePanel();
  content->ApplyPlayerName();
}

// Restores the name before closing, the reverse of the done button's order. Without a content
// panel the click does nothing.
void DisplayNameRevertButton::HandlePlayerClickButton() {
  engine::Ref<DisplayNameDemoUI> content = *m_DisplayNameUIBase;
  if (!content) return;
  content->RevertToOriginalName();
  content->HidePanel();
}
