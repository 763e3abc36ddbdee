#pragma once

#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Ref.h"

namespace engine {

// A sound asset: its name and how long it plays. Headless runs keep no samples.
class AudioClip : public Asset {
  ENGINE_TYPE(AudioClip, "Engine.AudioClip", Asset)

 public:
  AudioClip() = default;

  // A clip made at run time, owned by the current Context. Negative or non-finite lengths become 0.
  static Ref<AudioClip> Create(std::string name, float lengthSeconds, int channels = 1, int frequency = 44100);

  float length() const { return length_; }
  void SetLength(float seconds);
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  int samples() const;

 private:
  float length_ = 0.0f;
  int channels_ = 1;
  int frequency_ = 44100;
};

}  // namespace engine
