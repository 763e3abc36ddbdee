/*
 * Turns two menu events into connect and disconnect calls on the connection component. Start looks
 * that component up, and the handlers and the state query use it unchecked, so it must sit on this
 * object and Start must come first.
 */
#include "modes/PhotonMatchMackingManager.h"

#include "app/boot/MainMenuManager.h"
#include "app/seams/MenuEvents.h"

void PhotonMatchMackingManager::Start() { m_PhotonConnectionManager = GetComponent<PhotonConnectionManager>(); }

void PhotonMatchMackingManager::OnEnable() {
  UIEvents::Menu_StartMatchButton->Subscribe(this, &PhotonMatchMackingManager::HandleStartMatch);
  MatchMakingHomeButtonEvents::OnMatchMakingHomeButtonClicked->Subscribe(
      this, &PhotonMatchMackingManager::HandleReturnToMainMenu);
}

void PhotonMatchMackingManager::OnDisable() {
  UIEvents::Menu_StartMatchButton->Unsubscribe(this, &PhotonMatchMackingManager::HandleStartMatch);
  MatchMakingHomeButtonEvents::OnMatchMakingHomeButtonClicked->Unsubscribe(
      this, &PhotonMatchMackingManager::HandleReturnToMainMenu);
}

void PhotonMatchMackingManager::HandleStartMatch() {
  // A refusal ends here: no connection is started and the caller hears nothing.
  if (!MainMenuManager::CheckCanWeMatchMaking()) return;
  (*m_PhotonConnectionManager)->ConnectToPhoton();
}

void PhotonMatchMackingManager::HandleReturnToMainMenu() { (*m_PhotonConnectionManager)->DisconnectFromPhoton(); }

std::string PhotonMatchMackingManager::GetPhotonConnectionState() const {
  return (*m_PhotonConnectionManager)->GetConnectionLog();
}
