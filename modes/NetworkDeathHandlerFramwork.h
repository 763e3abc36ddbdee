#pragma once

#include "combat/presentation/PlayerDeathHandler.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "services/realtime/NetworkView.h"

// A networked character's death handler: plays the death with pooled effects and a wide ragdoll push, keeps the
// ragdoll off while the character lives, and turns every respawn asked for on the owning client into one
// "RPC_HandleRespawn" that the server relays to every client, the owner included, in one order.
class NetworkDeathHandlerFramwork : public PlayerDeathHandler, public services::realtime::IRemoteCallReceiver {
  ENGINE_TYPE(NetworkDeathHandlerFramwork, "NetworkDeathHandlerFramwork", PlayerDeathHandler)

 public:
  static constexpr float RagdollPushRadius = 10.0f;
  static constexpr float RagdollFreezeAfter = 5.0f;
  // Unscaled seconds between two respawn requests of one character.
  static constexpr float RespawnThrottle = 1.0f;

  NetworkDeathHandlerFramwork() = default;

  void HealthController_OnStateChange(HealthState newState, DamageArgs args) override;
  // Only on the owning client, at most once a second; the revival itself comes back from the server.
  void Respawn(bool becomeActive) override;
  virtual void RPC_HandleRespawn(bool becomeActive);

  const services::realtime::RemoteCallTable& RemoteCalls() const override;

  void ForceDisableRagdoll();

  void OrderedStart() override;

 private:
  engine::Ref<services::realtime::NetworkView> View();

  engine::NonSerialized<engine::Ref<services::realtime::NetworkView>> m_PV;
  engine::NonSerialized<float> m_NextAllowedRespawnTime{0.0f};
};
