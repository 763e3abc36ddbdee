/*
 * Keeps a walking and a running clip list for each of eight ground materials, plus separate
 * volumes for the local player and for everybody else. The asset is found by its fixed name and
 * cached per context.
 */
#pragma once

#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/SerializedBases.h"

// Footstep clips per ground material, walking and running.
class FootstepSoundsContainer : public toolkit::SerializedAsset {
  ENGINE_TYPE(FootstepSoundsContainer, "FootstepSoundsContainer", toolkit::SerializedAsset)

 public:
  using ClipList = std::vector<engine::Ref<engine::AudioClip>>;

  static constexpr std::string_view FILE_NAME = "Sounds_FootstepSoundsContainer";
  static constexpr std::string_view MENU_NAME = "Sounds";

  FootstepSoundsContainer() = default;

  float MyFootstepsVolume = 0.8f;      // the local player's footsteps
  float OthersFootstepsVolume = 0.5f;  // everybody else's
  // This list and those below start empty, so code that picks a clip has to allow for a length of
  // zero.
  ClipList ConcreteWalkingSounds;
  ClipList ConcreteRunningSounds;
  ClipList MetalWalkingSounds;
  ClipList MetalRunningSounds;
  ClipList StoneWalkingSounds;
  ClipList StoneRunningSounds;
  ClipList SandWalkingSounds;
  ClipList SandRunningSounds;
  ClipList WoodWalkingSounds;
  ClipList WoodRunningSounds;
  ClipList MarbleWalkingSounds;
  ClipList MarbleRunningSounds;
  ClipList SlabsWalkingSounds;
  ClipList SlabsRunningSounds;
  ClipList WaterWalkingSounds;
  ClipList WaterRunningSounds;

  // Null while the asset is not found; a later call looks again.
  static engine::Ref<FootstepSoundsContainer> Instance();

 private:
  inline static engine::PerContext<engine::Ref<FootstepSoundsContainer>> instance;
};
