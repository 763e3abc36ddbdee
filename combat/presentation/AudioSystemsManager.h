#pragma once

#include "engine/audio/AudioMixer.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"

// Routes a sound to a normal or a muffled mixer group, by whether sound-blocking geometry lies between it and the
// local human player.
class AudioSystemsManager {
 public:
  AudioSystemsManager() = delete;

  // `a` normal, `b` muffled. Without a match hub or a local human player: `a`. The line ends one unit above the
  // player's character.
  static engine::Ref<engine::AudioMixerGroup> GetMixerGroupBasedOnSoundBlockingLayers(
      const engine::Ref<engine::AudioMixerGroup>& a, const engine::Ref<engine::AudioMixerGroup>& b,
      const engine::Vector3& emitPosition, engine::LayerMask soundBlockingLayers);
};
