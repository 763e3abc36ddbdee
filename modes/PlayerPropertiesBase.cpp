/*
 * Wraps one key of one player's properties as a channel. Each Create builds the channel and passes
 * it through Init, which registers it with the realtime client; from then on
 * OnPlayerPropertiesUpdate filters incoming changes, stores the new value and raises the event.
 * SetCustomProperty writes the other way.
 */
#include "modes/PlayerPropertiesBase.h"

#include "services/realtime/RealtimeClient.h"

using services::realtime::RealtimeClient;

std::shared_ptr<PlayerPropertiesBase> PlayerPropertiesBase::Init(std::shared_ptr<PlayerPropertiesBase> self) {
  RealtimeClient::AddCallbackTarget(self);
  return self;
}

std::shared_ptr<PlayerPropertiesBase> PlayerPropertiesBase::Create(
    const engine::Ref<services::realtime::NetworkView>& view, std::string name) {
  std::shared_ptr<PlayerPropertiesBase> channel(new PlayerPropertiesBase());
  channel->m_PhotonView = view;
  // The owner is read once, here; a later change of the view's owner does not move the channel to
  // another player.
  if (view) channel->m_Player = view->Owner();
  channel->m_PropName = std::move(name);
  return Init(std::move(channel));
}

std::shared_ptr<PlayerPropertiesBase> PlayerPropertiesBase::Create(PlayerRef player, std::string name) {
  std::shared_ptr<PlayerPropertiesBase> channel(new PlayerPropertiesBase());
  channel->m_Player = std::move(player);
  channel->m_PropName = std::move(name);
  return Init(std::move(channel));
}

std::shared_ptr<PlayerPropertiesBase> PlayerPropertiesBase::Create() {
  return Init(std::shared_ptr<PlayerPropertiesBase>(new PlayerPropertiesBase()));
}

void PlayerPropertiesBase::SetCustomProperty(RtValue value) {
  // Copied before the move below empties value. Without a player, this local copy is all that
  // changes.
  m_Value = value;
  if (m_Player) m_Player->SetCustomProperties({{m_PropName, std::move(value)}});
}

const PlayerPropertiesBase::RtValue& PlayerPropertiesBase::GetCustomProperties() {
  m_Value = m_Player ? services::realtime::Lookup(m_Player->CustomProperties(), m_PropName) : RtValue();
  return m_Value;
}

void PlayerPropertiesBase::OnPlayerPropertiesUpdate(const PlayerRef& target, const Properties& changed) {
  // Players are compared by object, not by actor number, so the channel must hold the same
  // instance the callback delivers.
  if (!m_Player || m_PropName.empty() || target.get() != m_Player.get() || !services::realtime::Has(changed, m_PropName)) return;
  m_Value = services::realtime::Lookup(changed, m_PropName);
  OnPlayerPropValueChanged.Invoke();
}
