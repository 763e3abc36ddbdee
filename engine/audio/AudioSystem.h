#pragma once

#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Ref.h"
#include "engine/core/SnapshotBuffer.h"

namespace engine {

class AudioListener;
class AudioMixer;
class AudioSource;
class Context;

// The audio of one Context: its clock, the enabled sources and listeners, running mixer transitions and the
// recording backend. Steps at the end of each frame, when the frame's time has passed.
class AudioSystem {
 public:
  AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;
  ~AudioSystem();

  static AudioSystem& Current();

  double dspTime() const { return dspTime_; }
  AudioBackend& backend() { return backend_; }

  void AddSource(AudioSource& source);
  void RemoveSource(AudioSource& source);
  void AddListener(AudioListener& listener);
  void RemoveListener(AudioListener& listener);
  // The first enabled listener, in enable order.
  Ref<AudioListener> ActiveListener() const;
  void AddMixer(AudioMixer& mixer);

  float listenerVolume = 1.0f;
  bool listenerPause = false;

  void Step();

 private:
  Context* context_;
  int hook_ = 0;
  double dspTime_ = 0.0;
  AudioBackend backend_;
  std::vector<Ref<AudioSource>> sources_;
  SnapshotBuffer<Ref<AudioSource>> sourceSnapshot_;
  std::vector<Ref<AudioListener>> listeners_;
  std::vector<Ref<AudioMixer>> mixers_;
};

}  // namespace engine
