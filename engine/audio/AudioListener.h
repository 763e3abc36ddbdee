#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

// Where the game hears from: its object's pose. The first enabled listener (in enable order) is the one used.
class AudioListener : public Behaviour {
  ENGINE_TYPE(AudioListener, "Engine.AudioListener", Behaviour)

 public:
  AudioListener() = default;
  ~AudioListener() override;

  // Master volume and pause of the current Context.
  static float volume();
  static void SetVolume(float volume);  // 0..1
  static bool pause();
  static void SetPause(bool paused);
  static Ref<AudioListener> Active();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
