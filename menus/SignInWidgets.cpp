/*
 * Connects the profile and sign-in widgets to the managers behind them. The two player labels pull
 * their text from GameDataManager when they are enabled, while the login lines are written when
 * PlayFabAuthManager announces a success. The buttons pass their clicks on to CommonDataManager or
 * PopupManager, and a click does nothing while that manager is not initialized.
 */
#include "menus/SignInWidgets.h"

#include "app/seams/Authtypes.h"
#include "backend/CommonDataManager.h"
#include "backend/GameDataManager.h"
#include "backend/PlayFabAuthManager.h"
#include "engine/ui/Text.h"
#include "menus/PopupManager.h"

void LoginStateUI::OnEnable() { PlayFabAuthManager::OnAuthSuccess->Subscribe(this, &LoginStateUI::handleAuthSuccess); }

void LoginStateUI::OnDisable() {
  PlayFabAuthManager::OnAuthSuccess->Unsubscribe(this, &LoginStateUI::handleAuthSuccess);
}

void LoginStateUI::handleAuthSuccess(services::backend::LoginResult result) {
  if (playfabID) playfabID->text = "PlayFabId " + result.PlayFabId;
  // The kind comes from the auth manager, not from the login result that carries the id.
  if (AuthType) AuthType->text = "Auth Types " + std::string(AuthtypesName(PlayFabAuthManager::AuthType()));
}

void AppleAuthButton::Start() {
  curruntButton = GetComponent<engine::Button>();
  if (*curruntButton) (*curruntButton)->onClick.Subscribe(LifeToken(), [this] { HandleAuthButton(); });
}

void AppleAuthButton::HandleAuthButton() {
  if (CommonDataManager::IsInitialized()) CommonDataManager::Instance()->AuthWithApple();
}

void FacebookAuthButton::Start() {
  curruntButton = GetComponent<engine::Button>();
  if (*curruntButton) (*curruntButton)->onClick.Subscribe(LifeToken(), [this] { HandleAuthButton(); });
}

void FacebookAuthButton::HandleAuthButton() {
  if (CommonDataManager::IsInitialized()) CommonDataManager::Instance()->AuthWithFacebook();
}

void PhoneTextInputField::Update() {
  const std::optional<engine::TouchKeyboardStatus> status = touchKeyboardStatus();
  if (!status) return;
  // A missing status returned above leaves the remembered one as it was. Here the shared event
  // fires first, then the field's own, and m_LastState still holds the previous status during
  // both.
  if (*status != *m_LastState) {
    OnKeyboardStateChange->Invoke(*status);
    onTouchKeyboardStatusChanged.Invoke(*status);
  }
  m_LastState = *status;
}

void PlayerIDLabel::OnEnable() {
  if (!*m_Label) m_Label = GetComponent<engine::Text>();
  if (*m_Label && GameDataManager::IsInitialized()) (*m_Label)->text = prefix + GameDataManager::Instance()->GetPlayerID();
}

void PlayerUsernameLabel::OnEnable() {
  if (!*m_Label) m_Label = GetComponent<engine::Text>();
  // When the manager is not ready the label keeps the text it had, and the next enable tries
  // again.
  if (!*m_Label || !GameDataManager::IsInitialized()) return;
  (*m_Label)->richText = false;
  (*m_Label)->text = GameDataManager::Instance()->GetPlayerName();
}

void PlayerUsernameChangeButton::OnPointerClick(engine::PointerEventData& eventData) {
  // Read before the base class handles the click, because an onClick listener could change the
  // answer.
  const bool accepted = AcceptsPointer();
  engine::Button::OnPointerClick(eventData);
  if (accepted && PopupManager::IsInitialized()) PopupManager::Instance()->ShowDisplayNamePopUp();
}
