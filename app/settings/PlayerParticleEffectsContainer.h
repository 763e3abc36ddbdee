/*
 * Declares an asset that holds the footstep particle systems and is reached through the static
 * Instance().
 */
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "toolkit/singletons/SerializedBases.h"

// The character's particle effects: the footstep dust.
class PlayerParticleEffectsContainer : public toolkit::SerializedAsset {
  ENGINE_TYPE(PlayerParticleEffectsContainer, "PlayerParticleEffectsContainer", toolkit::SerializedAsset)

 public:
  static constexpr std::string_view FILE_NAME = "PlayerParticleEffectsContainer";
  static constexpr std::string_view MENU_NAME = "Effects";

  PlayerParticleEffectsContainer() = default;

  // Starts empty and nothing in the class fills it, so users must cope with an empty list.
  std::vector<engine::Ref<engine::ParticleSystem>> Footsteps;

  static engine::Ref<PlayerParticleEffectsContainer> Instance();

 private:
  // Static but kept per context, so contexts do not share one reference.
  inline static engine::PerContext<engine::Ref<PlayerParticleEffectsContainer>> instance;
};
