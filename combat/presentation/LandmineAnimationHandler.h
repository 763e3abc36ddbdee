#pragma once

#include "combat/projectiles/Projectile_Landmine.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

// Sounds, movement, animation and explosion effect of the landmine's states; sits beside the landmine projectile.
class LandmineAnimationHandler : public engine::Behaviour {
  ENGINE_TYPE(LandmineAnimationHandler, "Tarnvale.Gameplay.LandmineAnimationHandler", engine::Behaviour)

 public:
  LandmineAnimationHandler() = default;

  engine::NonSerialized<engine::Ref<Projectile_Landmine>> m_Landmine;
  // Set in the template.
  engine::Ref<engine::AudioClip> m_ArmSound;
  engine::Ref<engine::AudioClip> m_WarningExplosionSound;
  engine::Ref<engine::AudioClip> m_ExplosionSound;
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<engine::ParticleSystem> m_Explosion;

  void Awake() override;

 private:
  void Landmine_OnStateChanged(LandmineState from, LandmineState to);
};
