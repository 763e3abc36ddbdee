#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "toolkit/singletons/SerializedBases.h"

// One known surface material: its key and the impact it shows.
class EnvironmentMaterialSO : public toolkit::SerializedAsset {
  ENGINE_TYPE(EnvironmentMaterialSO, "Tarnvale.Gameplay.EnvironmentMaterialSO", toolkit::SerializedAsset)

 public:
  EnvironmentMaterialSO() = default;

  // Lower case: authoring lowers it, so assets made in code must write it lower case.
  std::string ID;
  bool ShowParticles = true;
  engine::Ref<engine::ParticleSystem> m_HitParticle;

  engine::Ref<engine::ParticleSystem> GetHitParticle() const { return m_HitParticle; }
  // The authoring hook: keys are kept lower case.
  void OnValidate();
};
