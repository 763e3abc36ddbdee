/*
 * Ties a human's roster seat to its player's team property: PhotonPlayer(player) opens a channel
 * on that key, and a reported change goes through OnPlayerTeamChanged into Team before OnChanged
 * is raised.
 */
#include "modes/PlayerMatchmakingEntry.h"

PhotonPlayerData::~PhotonPlayerData() { StopListening(); }

void PhotonPlayerData::StopListening() {
  if (m_TeamProp && m_TeamPropToken != 0) m_TeamProp->OnPlayerPropValueChanged.Unsubscribe(m_TeamPropToken);
  m_TeamPropToken = 0;
}

void PhotonPlayerData::PhotonPlayer(services::realtime::PlayerRef player) {
  // The token belongs to the old channel, so it has to be given back before m_TeamProp is
  // replaced.
  StopListening();
  m_PhotonPlayer = std::move(player);
  m_TeamProp = PlayerPropertiesBase::Create(m_PhotonPlayer, services::realtime::Player::kTeamKey);
  m_TeamPropToken = m_TeamProp->OnPlayerPropValueChanged.Subscribe(std::weak_ptr<const void>(m_Life),
                                                                    [this] { OnPlayerTeamChanged(); });
}

void PhotonPlayerData::OnPlayerTeamChanged() {
  if (m_PhotonPlayer) {
    const std::uint8_t code = m_PhotonPlayer->GetTeamCode();
    // A code of 0 leaves the last team standing, though OnChanged is still raised.
    if (code != 0) Team = code;
  }
  OnChanged.Invoke(m_PhotonPlayer);
}

void PhotonPlayerData::SwitchTeam(std::uint8_t team) {
  Team = team;
  if (m_PhotonPlayer) m_PhotonPlayer->SwitchTeam(team);
}
