/*
 * Writes the body renderer's look through one property block that lives as long as the component.
 * Start looks up the shader ids, loads the block from the renderer and picks the body material
 * once; after that, health changes write the blood values and ToggleEffect writes the
 * invulnerability flag. Both push the same block whole, so each write carries along what the other
 * last set. The health subscription lasts from OnEnable to OnDisable.
 */
#include "combat/presentation/PlayerEffectsHandler.h"

#include "combat/match/HealthControllerFramework.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/PlayerController.h"
#include "engine/math/Random.h"
#include "engine/math/Vector4.h"
#include "engine/render/Shader.h"

namespace {

constexpr const char* kOffset1 = "_Detail_Map_Offset";
constexpr const char* kOffset2 = "_Detail_Map_Offset_2";
constexpr const char* kBloodStrength = "_Detail_Strength";
constexpr const char* kInvulnerable = "_Invulnerable";

}  // namespace

// A lookup that finds nothing is not remembered as a failure: the next call searches again.
engine::Ref<HealthControllerFramework> PlayerEffectsHandler::HealthController() {
  if (!*m_HealthController) *m_HealthController = GetComponentInParent<HealthControllerFramework>();
  return *m_HealthController;
}

engine::Ref<PlayerController> PlayerEffectsHandler::Player() {
  if (!*m_PlayerController) *m_PlayerController = GetComponentInParent<PlayerController>();
  return *m_PlayerController;
}

void PlayerEffectsHandler::OnEnable() {
  engine::Ref<HealthControllerFramework> health = HealthController();
  if (!health) return;
  health->OnStateChange.Subscribe(this, &PlayerEffectsHandler::Health_OnStateChange);
  *m_Subscribed = health;
}

// Uses the controller remembered by OnEnable instead of a new hierarchy search, so the handler
// leaves the very object it was added to.
void PlayerEffectsHandler::OnDisable() {
  if (HealthControllerFramework* health = m_Subscribed->TryGet()) {
    health->OnStateChange.Unsubscribe(this, &PlayerEffectsHandler::Health_OnStateChange);
  }
  *m_Subscribed = nullptr;
}

void PlayerEffectsHandler::Start() {
  *m_Offset1 = engine::Shader::PropertyToID(kOffset1);
  *m_Offset2 = engine::Shader::PropertyToID(kOffset2);
  *m_BloodSlider = engine::Shader::PropertyToID(kBloodStrength);
  *m_Block = engine::MaterialPropertyBlock();
  engine::Renderer* renderer = Renderer.TryGet();
  if (renderer != nullptr) renderer->GetPropertyBlock(*m_Block);

  // The side is read once: a later change of side keeps this material.
  bool mySide = false;
  PlayerController* player = Player().TryGet();
  MatchManager* hub = MatchManager::Instance().TryGet();
  // Without a player, hub or profile the side stays false, which selects the enemy material.
  if (player != nullptr && hub != nullptr) {
    if (const std::shared_ptr<PlayerTeamProfile> profile = player->PlayerSharedData()) {
      mySide = profile->TeamToken() == hub->MyTeamToken;
    }
  }
  if (renderer != nullptr) renderer->SetSharedMaterial(mySide ? MySkinMaterial : EnemySkinMaterial);
}

void PlayerEffectsHandler::Health_OnStateChange(HealthState newState, DamageArgs /*args*/) {
  PlayerController* player = Player().TryGet();
  if (player == nullptr) return;
  const PlayerSharedSettings* settings = player->SharedSettings.TryGet();
  if (settings == nullptr || !settings->ShowDeathEffect) return;
  engine::MaterialPropertyBlock& block = *m_Block;
  if (newState == HealthState::Dead) {
    // Four fresh values per death, one pair per offset, so the overlay differs from one death to
    // the next.
    const float r1 = engine::Random::value();
    const float r2 = engine::Random::value();
    const float r3 = engine::Random::value();
    const float r4 = engine::Random::value();
    block.SetVector(*m_Offset1, engine::Vector4(r1, r2, 0.0f, 0.0f));
    block.SetVector(*m_Offset2, engine::Vector4(r3, r4, 0.0f, 0.0f));
    block.SetFloat(*m_BloodSlider, 1.0f);
  } else {
    // Every state but Dead zeroes the strength; the old offsets stay in the block until the next
    // death.
    block.SetFloat(*m_BloodSlider, 0.0f);
  }
  if (engine::Renderer* renderer = Renderer.TryGet()) renderer->SetPropertyBlock(block);
}

void PlayerEffectsHandler::ToggleEffect(bool state) {
  if (!ShieldEffectEnabled) return;
  // A set shield object takes over the whole effect, and the block is left untouched.
  if (engine::GameObject* shield = ShieldEffect.TryGet()) {
    shield->SetActive(state);
    return;
  }
  m_Block->SetFloat(kInvulnerable, state ? 1.0f : 0.0f);
  if (engine::Renderer* renderer = Renderer.TryGet()) renderer->SetPropertyBlock(*m_Block);
}
