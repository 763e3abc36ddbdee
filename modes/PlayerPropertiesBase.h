#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "services/realtime/NetworkView.h"
#include "services/realtime/Player.h"
#include "services/realtime/RealtimeCallbacks.h"
#include "services/realtime/Value.h"

// One named property of one player, any player (not only the local one). Held by the realtime client's callback
// registry like a room channel, for the rest of the run.
class PlayerPropertiesBase : public services::realtime::RealtimeCallbacks {
 public:
  using RtValue = services::realtime::Value;
  using Properties = services::realtime::Properties;
  using PlayerRef = services::realtime::PlayerRef;

  // The player is the view's owner.
  static std::shared_ptr<PlayerPropertiesBase> Create(const engine::Ref<services::realtime::NetworkView>& view,
                                                      std::string name);
  static std::shared_ptr<PlayerPropertiesBase> Create(PlayerRef player, std::string name);
  static std::shared_ptr<PlayerPropertiesBase> Create();

  // This player's key changed.
  engine::Event<> OnPlayerPropValueChanged;

  const PlayerRef& Player() const { return m_Player; }
  const engine::Ref<services::realtime::NetworkView>& PhotonView() const { return m_PhotonView; }
  const std::string& PropName() const { return m_PropName; }
  void PropName(std::string name) { m_PropName = std::move(name); }
  const RtValue& Value() const { return m_Value; }

  void SetCustomProperty(RtValue value);
  // Reads the player's current value into Value; null when absent.
  const RtValue& GetCustomProperties();

  void OnPlayerPropertiesUpdate(const PlayerRef& target, const Properties& changed) override;

 private:
  PlayerPropertiesBase() = default;
  static std::shared_ptr<PlayerPropertiesBase> Init(std::shared_ptr<PlayerPropertiesBase> self);

  PlayerRef m_Player;
  engine::Ref<services::realtime::NetworkView> m_PhotonView;
  std::string m_PropName;
  RtValue m_Value;
};
