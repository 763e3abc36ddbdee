/*
 * Registers a play manager with the realtime service, and ties a test property to the log.
 */
#include "modes/PhotonRoomManagerBases.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "services/realtime/RealtimeClient.h"

void PhotonGamePlayManagerBase::InitializeTheGame() {
  // Comes before Initialize, so the object is already registered while its own set-up runs.
  services::realtime::RealtimeClient::AddCallbackTarget(this, LifeToken());
  Initialize();
}

void PlayerProperitiesTestScript::Start() {
  m_Prop = PlayerPropertiesBase::Create(GetComponent<services::realtime::NetworkView>(), kTestKey);
  // The handler is stored in the property's own event; a shared pointer in it would keep the
  // property alive through a cycle.
  std::weak_ptr<PlayerPropertiesBase> prop = *m_Prop;
  (*m_Prop)->OnPlayerPropValueChanged.Subscribe(LifeToken(), [prop] {
    if (std::shared_ptr<PlayerPropertiesBase> p = prop.lock()) engine::Log::Info(p->Value().ToString());
  });
}

void PlayerProperitiesTestScript::AddValue() {
  if (*m_Prop) (*m_Prop)->SetCustomProperty(engine::Time::time());
}
