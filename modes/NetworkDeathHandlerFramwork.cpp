/*
 * Handles a character's death locally on each client and its respawn through a remote call. A
 * change to Dead switches the player state, pushes the ragdoll and spawns the effects. Respawn
 * merely asks: the owner's request goes to all clients, and RPC_HandleRespawn does the actual work
 * on each. A repeating check keeps the ragdoll off while the character is not dead.
 */
#include "modes/NetworkDeathHandlerFramwork.h"

#include "app/settings/PlayerSharedSettings.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerStatesFactory.h"
#include "combat/presentation/PlayerSkinAttributes.h"
#include "combat/presentation/RagDollController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "services/realtime/RealtimeClient.h"
#include "toolkit/effects/PoolManager.h"

using engine::Vector3;
using services::realtime::RealtimeClient;

engine::Ref<services::realtime::NetworkView> NetworkDeathHandlerFramwork::View() {
  // Looked up on first use and kept; while no view is found, each call searches again.
  if (m_PV->IsNull()) *m_PV = GetComponent<services::realtime::NetworkView>();
  return *m_PV;
}

void NetworkDeathHandlerFramwork::OrderedStart() {
  // First run after one second, then once a second.
  InvokeRepeating(&NetworkDeathHandlerFramwork::ForceDisableRagdoll, 1.0f, 1.0f);
}

const services::realtime::RemoteCallTable& NetworkDeathHandlerFramwork::RemoteCalls() const {
  static const services::realtime::RemoteCallTable table = services::realtime::RemoteCallTable().Add(
      "RPC_HandleRespawn", &NetworkDeathHandlerFramwork::RPC_HandleRespawn);
  return table;
}

void NetworkDeathHandlerFramwork::HealthController_OnStateChange(HealthState newState, DamageArgs args) {
  if (newState != HealthState::Dead) return;
  PlayerController& player = *Player;
  player.TransitionToState(player.States().Dead());

  const Vector3 position = transform().position();
  // A death without hit data pushes the ragdoll downwards at the character's own position.
  const Vector3 point = args.HitPoint.value_or(position);
  const Vector3 force = args.HitForce.value_or(Vector3::down());
  if (PlayerSkinAttributes* skin = Skin->TryGet()) {
    if (RagDollController* ragdoll = skin->RagdollController.TryGet()) {
      ragdoll->AddForceAtPoint(force, point, engine::ForceMode::Impulse, RagdollPushRadius, RagdollFreezeAfter);
    }
  }

  PlayerSharedSettings* settings = player.SharedSettings.TryGet();
  // This return skips both effects below, so code that must run on every death belongs above it.
  if (settings == nullptr || !settings->ShowDeathEffect) return;
  if (engine::ParticleSystem* effect = settings->DeathEffectTemplate.TryGet()) {
    HalvernTools::PoolManager::Create<engine::ParticleSystem>(engine::Ref<engine::GameObject>(&effect->gameObject()),
                                                              position, effect->transform().rotation());
  }
  if (settings->DeathBodySplashEffectTemplate) {
    // Points from the hit towards the body, flattened to the horizontal: a body at (0, 0, 0) hit
    // at (0, 1, -2) gives (0, -1, 2), then (0, 0, 1) once flattened and normalized.
    Vector3 look = position - point;
    look.y = 0.0f;
    HalvernTools::PoolManager::Create<engine::Transform>(settings->DeathBodySplashEffectTemplate, point,
                                                         engine::Quaternion::LookRotation(look.normalized()));
  }
}

void NetworkDeathHandlerFramwork::Respawn(bool becomeActive) {
  engine::Ref<services::realtime::NetworkView> view = View();
  // Just the owner may ask, otherwise every client's copy would send its own respawn.
  if (!view || !RealtimeClient::InRoom() || !view->IsOwnedLocally()) return;
  // Unscaled time keeps the throttle running at the same rate when the game is slowed or paused.
  const float now = engine::Time::unscaledTime();
  if (now < *m_NextAllowedRespawnTime) return;
  // Set when a request is really sent, so refused calls do not push the next allowed time further
  // away.
  m_NextAllowedRespawnTime = now + RespawnThrottle;
  view->RPC("RPC_HandleRespawn", services::realtime::RpcTarget::AllRelayed, becomeActive);
}

// The qualified base call matters: a plain Respawn would pick the override above and send another
// request instead of respawning.
void NetworkDeathHandlerFramwork::RPC_HandleRespawn(bool becomeActive) {
  // Idle or inactive, health 1 (which sends the comeback as any Alive change), ragdoll off, at the spawn pose.
  PlayerDeathHandler::Respawn(becomeActive);
}

void NetworkDeathHandlerFramwork::ForceDisableRagdoll() {
  PlayerController* player = Player.TryGet();
  // A dead character keeps its ragdoll; on any other state it is switched off again, even if
  // something turned it on after the respawn.
  if (player == nullptr || player->PlayerSharedData()->HealthState == HealthState::Dead) return;
  if (PlayerSkinAttributes* skin = Skin->TryGet()) {
    if (RagDollController* ragdoll = skin->RagdollController.TryGet()) ragdoll->DisableRagdoll();
  }
}
