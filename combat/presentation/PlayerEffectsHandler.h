#pragma once

#include <cstdint>

#include "combat/match/DamageArgs.h"
#include "combat/match/HealthState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"

class HealthControllerFramework;
class PlayerController;

// The character's look: ally or enemy body material, the blood overlay on death and the invulnerability effect.
class PlayerEffectsHandler : public engine::Behaviour {
  ENGINE_TYPE(PlayerEffectsHandler, "Tarnvale.Gameplay.PlayerEffectsHandler", engine::Behaviour)

 public:
  PlayerEffectsHandler() = default;

  // Set in the template. ShieldEffect is optional: without it the body shader shows the effect.
  engine::Ref<engine::GameObject> ShieldEffect;
  engine::Ref<engine::Renderer> Renderer;
  engine::Ref<engine::Material> MySkinMaterial;
  engine::Ref<engine::Material> EnemySkinMaterial;
  bool ShieldEffectEnabled = false;

  // Invulnerability on or off; nothing unless ShieldEffectEnabled.
  void ToggleEffect(bool state);

  // Nearest up the hierarchy, found on first use.
  engine::Ref<HealthControllerFramework> HealthController();
  engine::Ref<PlayerController> Player();
  const engine::MaterialPropertyBlock& Block() const { return *m_Block; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void Health_OnStateChange(HealthState newState, DamageArgs args);

  engine::NonSerialized<engine::Ref<HealthControllerFramework>> m_HealthController;
  engine::NonSerialized<engine::Ref<PlayerController>> m_PlayerController;
  engine::NonSerialized<engine::Ref<HealthControllerFramework>> m_Subscribed;
  engine::NonSerialized<std::int32_t> m_Offset1{0};
  engine::NonSerialized<std::int32_t> m_Offset2{0};
  engine::NonSerialized<std::int32_t> m_BloodSlider{0};
  engine::NonSerialized<engine::MaterialPropertyBlock> m_Block;
};
