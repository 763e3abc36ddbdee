/*
 * Three small room widgets: an element for the master client with a group tied to the loaded
 * scene, a ping text, and the way back to the main menu. Each follows the realtime client's state,
 * by callbacks or, for the ping, by polling every frame.
 */
#include "modes/RoomWidgets.h"

#include "engine/core/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "services/realtime/RealtimeClient.h"
#include "services/realtime/Teams.h"

using services::realtime::RealtimeClient;

void MasterEnebleGUI::Start() {
  if (controlledObject) controlledObject->SetActive(false);
  m_canvasGroup = GetComponent<engine::CanvasGroup>();
}

void MasterEnebleGUI::OnEnable() {
  RealtimeCallbacksBehaviour::OnEnable();
  m_canvasGroup = GetComponent<engine::CanvasGroup>();
  engine::SceneManager::sceneLoaded().Subscribe(this, &MasterEnebleGUI::HandleSceneLoaded);
}

void MasterEnebleGUI::OnDisable() {
  RealtimeCallbacksBehaviour::OnDisable();
  engine::SceneManager::sceneLoaded().Unsubscribe(this, &MasterEnebleGUI::HandleSceneLoaded);
}

void MasterEnebleGUI::HandleSceneLoaded(engine::Scene scene, engine::LoadSceneMode) {
  engine::CanvasGroup* group = m_canvasGroup->TryGet();
  if (group == nullptr) return;
  // Build index 5 still shows the group; 6 hides it and stops its input.
  const bool show = scene.buildIndex() < kFirstHiddenBuildIndex;
  group->alpha = show ? 1.0f : 0.0f;
  group->interactable = show;
  group->blocksRaycasts = show;
}

void MasterEnebleGUI::OnCreatedRoom() {
  if (controlledObject) controlledObject->SetActive(true);
}

void MasterEnebleGUI::OnMasterClientSwitched(const services::realtime::PlayerRef&) {
  if (!controlledObject) return;
  // Hidden first, then shown again only if this client is now the master, so a former master loses
  // the element.
  controlledObject->SetActive(false);
  if (RealtimeClient::IsMasterClient()) controlledObject->SetActive(true);
}

void PingHUD::Update() {
  if (RealtimeClient::IsConnected() && RealtimeClient::IsReady()) {
    const int rtt = RealtimeClient::RoundTripTime();
    // The text is rebuilt only when the number changes. While connected but not ready, neither
    // branch runs and the old text stays.
    if (rtt != *_cache) {
      _cache = rtt;
      ping = std::to_string(rtt) + " ms- Regon:" + RealtimeClient::Region();
    }
  } else if (!RealtimeClient::IsConnected() && *ping != "n/a") {
    // Resetting to -1 makes the first ping after a reconnect rewrite the text, even if it equals
    // the last one.
    _cache = -1;
    ping = std::string("n/a");
  }
}

void ToMainMenuButton::HandleToMainMenu() {
  RealtimeClient::LocalPlayer()->SwitchTeam(services::realtime::RealtimeTeams::kBlue);
  RealtimeClient::LeaveRoom();
}

void ToMainMenuButton::OnLeftRoom() {
  // Repeats the team change, so a departure that did not begin with HandleToMainMenu resets it
  // too. The scene loads only here, once the room has been left.
  RealtimeClient::LocalPlayer()->SwitchTeam(services::realtime::RealtimeTeams::kBlue);
  engine::SceneManager::LoadScene(0, engine::LoadSceneMode::Single);
}
