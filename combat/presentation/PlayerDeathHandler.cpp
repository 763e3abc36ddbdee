/*
 * Carries a character through death and back to its starting pose. A change to the dead state
 * switches the player's state, pushes the ragdoll of the current skin and spawns a death effect
 * that removes itself. Respawning reverses this by setting state and health, disabling the ragdoll
 * and moving the motor to the pose recorded on waking. The start of a pre-round triggers a respawn
 * into the inactive state.
 */
#include "combat/presentation/PlayerDeathHandler.h"

#include "combat/match/HealthControllerFramework.h"
#include "combat/match/MatchManager.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerStatesFactory.h"
#include "combat/presentation/PlayerSkinAttributes.h"
#include "combat/presentation/PlayerSkinController.h"
#include "combat/presentation/RagDollController.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"

using engine::Vector3;

namespace {

constexpr float kRagdollPushRadius = 0.5f;
constexpr float kRagdollFreezeAfter = 5.0f;

// How long a copy of the effect has something to show: its delay, its emission and its last particles.
float EffectLifetime(const engine::ParticleSystem& effect) {
  const engine::ParticleSystem::MainModule& main = effect.main();
  const float seconds = main.startDelay + main.duration + main.startLifetime;
  // Playback speed shortens or stretches the total: a delay of 0.5, a duration of 2 and a lifetime
  // of 1.5 make 4 seconds, or 2 at double speed. A speed of zero would divide by zero, so the
  // plain sum is used.
  return main.simulationSpeed > 0.0f ? seconds / main.simulationSpeed : seconds;
}

}  // namespace

void PlayerDeathHandler::OrderedAwake() {
  // The pose at this moment is the respawn point, so the character must already stand at its spawn
  // place when it wakes.
  engine::Transform& self = transform();
  *m_StartPos = self.position();
  *m_StartRot = self.rotation();
  HealthController->OnStateChange.Subscribe(this, &PlayerDeathHandler::HealthController_OnStateChange);
  SkinsController->OnSkinChanged.Subscribe(this, &PlayerDeathHandler::SkinsController_OnSkinChanged);
  // A skin loaded before this handler woke is the current one too.
  const engine::Ref<PlayerSkinAttributes>& loaded = SkinsController->CurrentSkin;
  if (loaded) *Skin = loaded;
  MatchManager::OnStateChanged->Subscribe(this, &PlayerDeathHandler::MatchManager_OnStateChanged);
}

void PlayerDeathHandler::OrderedOnDestroy() {
  if (HealthControllerFramework* health = HealthController.TryGet()) {
    health->OnStateChange.Unsubscribe(this, &PlayerDeathHandler::HealthController_OnStateChange);
  }
  if (PlayerSkinController* skins = SkinsController.TryGet()) {
    skins->OnSkinChanged.Unsubscribe(this, &PlayerDeathHandler::SkinsController_OnSkinChanged);
  }
  // This event is static and outlives the handler; left subscribed, it would call into a destroyed
  // object.
  MatchManager::OnStateChanged->Unsubscribe(this, &PlayerDeathHandler::MatchManager_OnStateChanged);
}

void PlayerDeathHandler::SkinsController_OnSkinChanged(engine::Ref<PlayerSkinAttributes> skin) { *Skin = skin; }

void PlayerDeathHandler::MatchManager_OnStateChanged(MatchState /*lastState*/, MatchState newState) {
  if (newState == MatchState::PreRoundStart) Respawn(false);
}

void PlayerDeathHandler::HealthController_OnStateChange(HealthState newState, DamageArgs args) {
  // Other health states are ignored, including any change raised when Respawn sets the health.
  if (newState != HealthState::Dead) return;
  PlayerController& player = *Player;
  player.TransitionToState(player.States().Dead());

  // Damage need not carry a force or a point. The body is then pushed downwards, at the
  // character's own position.
  const Vector3 force = args.HitForce.value_or(Vector3::down());
  const Vector3 point = args.HitPoint.value_or(transform().position());
  if (PlayerSkinAttributes* skin = Skin->TryGet()) {
    if (RagDollController* ragdoll = skin->RagdollController.TryGet()) {
      ragdoll->AddForceAtPoint(force, point, engine::ForceMode::Impulse, kRagdollPushRadius, kRagdollFreezeAfter);
    }
  }

  if (PlayerSharedSettings* settings = player.SharedSettings.TryGet()) {
    if (engine::ParticleSystem* effect = settings->DeathEffectTemplate.TryGet()) {
      // The copy stands at the character's position but keeps the template's own rotation.
      engine::Ref<engine::ParticleSystem> copy = engine::Instantiate(
          settings->DeathEffectTemplate, transform().position(), effect->transform().rotation());
      // Nothing else ever removes the copy; one per death would pile up.
      if (engine::ParticleSystem* shown = copy.TryGet()) engine::Destroy(shown->gameObject(), EffectLifetime(*shown));
    }
  }
}

void PlayerDeathHandler::Respawn(bool becomeActive) {
  PlayerController& player = *Player;
  // Wrapping both results in PlayerStatePtr gives the conditional a single type, whatever the two
  // getters return.
  player.TransitionToState(becomeActive ? PlayerStatePtr(player.States().Idle())
                                        : PlayerStatePtr(player.States().InActive()));
  HealthController->SetHealth(1.0f, DamageArgs::Empty());
  if (PlayerSkinAttributes* skin = Skin->TryGet()) {
    // The ragdoll is switched off before the character is moved, so its body is no longer
    // simulated when the motor jumps to the start.
    if (RagDollController* ragdoll = skin->RagdollController.TryGet()) ragdoll->DisableRagdoll();
  }
  player.Motor->SetPositionAndRotation(*m_StartPos, *m_StartRot, true);
}
