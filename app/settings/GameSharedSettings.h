#pragma once

#include <string_view>

#include "engine/audio/AudioMixer.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"
#include "toolkit/singletons/SerializedBases.h"

// Layers of the two sides and the sound routing; everything here is authored.
class GameSharedSettings : public toolkit::SerializedAsset {
  ENGINE_TYPE(GameSharedSettings, "GameSharedSettings", toolkit::SerializedAsset)

 public:
  static constexpr std::string_view FILE_NAME = "GameSharedSettings";
  static constexpr std::string_view MENU_NAME = "Game";

  GameSharedSettings() = default;

  // One layer each: the layer number is the base-2 logarithm of the mask.
  engine::LayerMask AllyLayer;
  engine::LayerMask EnemyLayer;
  engine::Ref<engine::AudioMixerGroup> Mixer_PlayerSFX;
  engine::Ref<engine::AudioMixerGroup> Mixer_BehindWallsSFX;
  engine::Ref<engine::AudioMixerGroup> Mixer_FootstepsSFX;
  engine::Ref<engine::AudioMixerGroup> Mixer_FootstepsBehindWallsSFX;
  engine::Ref<engine::AudioMixerGroup> Mixer_Music;
  // Layers that count as a wall between a sound and the listener.
  engine::LayerMask SoundBlockingLayers;
  // Layers the downward footstep ray hits.
  engine::LayerMask SoundGroundLayers;

  static engine::Ref<GameSharedSettings> Instance();

 private:
  inline static engine::PerContext<engine::Ref<GameSharedSettings>> instance;
};
