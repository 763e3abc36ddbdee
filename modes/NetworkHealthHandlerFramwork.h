#pragma once

#include <cstdint>
#include <memory>

#include "combat/match/HealthControllerFramework.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "services/realtime/NetworkView.h"

namespace HalvernTools {
class SequenceBuilder;
}
class PlayerEffectsHandler;
class PlayerSharedSettings;

// A networked character's health. Hits are ignored for a while after the character comes alive (the respawn
// shield shows meanwhile); every state change made here goes to the other clients as "SetStateRPC", and a received
// one is applied as it stands: the state and its events, no health value, nothing sent on.
class NetworkHealthHandlerFramwork : public HealthControllerFramework, public services::realtime::IRemoteCallReceiver {
  ENGINE_TYPE(NetworkHealthHandlerFramwork, "NetworkHealthHandlerFramwork", HealthControllerFramework)

 public:
  NetworkHealthHandlerFramwork() = default;

  void Start() override;

  void OnHit(engine::Ref<IDamager> damager) override;
  void SetState(HealthState newState, DamageArgs args) override;

  const services::realtime::RemoteCallTable& RemoteCalls() const override;
  // Receiver of "SetStateRPC": state (Alive 0, Dead 1), then [hit point, hit force, shooter view id].
  void SetStateRPC(std::uint8_t state, services::realtime::ValueArray data);

  void ActivateShield();
  void HandleRespawnTempShield(HealthState state);

  // Whether a hit now would be refused.
  bool IsInvulnerable() const;
  float LastAliveTime() const { return *m_LastAliveTime; }

 private:
  engine::Ref<services::realtime::NetworkView> View();
  engine::Ref<PlayerEffectsHandler> Effects();
  float InvulnerabilityDuration() const;

  engine::NonSerialized<engine::Ref<PlayerEffectsHandler>> m_Effects;
  engine::NonSerialized<bool> m_EffectsLooked{false};
  engine::NonSerialized<engine::Ref<services::realtime::NetworkView>> m_PhotonView;
  // Far in the past: a character that never came alive here has no shield.
  engine::NonSerialized<float> m_LastAliveTime{-1.0e9f};
  // The pending switch-off of the shield effect; a new shield replaces it.
  engine::NonSerialized<std::shared_ptr<HalvernTools::SequenceBuilder>> m_ShieldOff;
};
