#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic, Linear, Custom };

// A sound emitter on an object. Playback runs on the audio clock (real time, times the pitch) and every sound
// that starts is written to the Context's AudioBackend. Disabling the source stops it.
class AudioSource : public Behaviour {
  ENGINE_TYPE(AudioSource, "Engine.AudioSource", Behaviour)

 public:
  AudioSource() = default;
  ~AudioSource() override;

  Ref<AudioClip> clip() const { return clip_; }
  void SetClip(Ref<AudioClip> clip) { clip_ = std::move(clip); }
  float volume() const { return volume_; }
  void SetVolume(float v);  // 0..1
  float pitch() const { return pitch_; }
  void SetPitch(float p);  // -3..3
  float spatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float b);  // 0 stereo .. 1 fully positional
  float spread() const { return spread_; }
  void SetSpread(float degrees);  // 0..360
  AudioRolloffMode rolloffMode() const { return rolloffMode_; }
  void SetRolloffMode(AudioRolloffMode mode) { rolloffMode_ = mode; }
  float minDistance() const { return minDistance_; }
  void SetMinDistance(float d);
  float maxDistance() const { return maxDistance_; }
  void SetMaxDistance(float d);
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool v) { playOnAwake_ = v; }
  bool loop() const { return loop_; }
  void SetLoop(bool v) { loop_ = v; }
  int priority() const { return priority_; }
  void SetPriority(int p);  // 0..256
  bool mute() const { return mute_; }
  void SetMute(bool v) { mute_ = v; }
  Ref<AudioMixerGroup> outputAudioMixerGroup() const { return output_; }
  void SetOutputAudioMixerGroup(Ref<AudioMixerGroup> group) { output_ = std::move(group); }

  // From the start of the clip. A disabled source warns and stays silent; without a clip nothing plays.
  void Play();
  // Starts when the audio clock reaches `time` (at once for a time already past); playing from now on.
  void PlayScheduled(double time);
  void PlayDelayed(float delay);
  // An extra sound over whatever plays; Stop ends it too.
  void PlayOneShot(Ref<AudioClip> clip, float volumeScale = 1.0f);
  void Stop();
  void Pause();
  void UnPause();

  // Also while waiting for a scheduled start, and while a one-shot plays.
  bool isPlaying() const;
  // Seconds into the clip.
  float time() const { return play_->time; }
  void SetTime(float seconds);

  // The audio clock moved from `dspBefore` by `deltaTime` seconds.
  void StepAudio(double dspBefore, float deltaTime);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct OneShot {
    Ref<AudioClip> clip;
    float remaining = 0.0f;
  };
  struct Playback {
    bool playing = false;
    bool started = false;
    bool paused = false;
    double scheduledAt = 0.0;
    float time = 0.0f;
    std::vector<OneShot> oneShots;
  };

  bool CanPlay();
  void Record(const AudioClip& clip, float volume, bool oneShot, double dspTime) const;

  Ref<AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  float spatialBlend_ = 0.0f;
  float spread_ = 0.0f;
  AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;
  float minDistance_ = 1.0f;
  float maxDistance_ = 500.0f;
  bool playOnAwake_ = true;
  bool loop_ = false;
  int priority_ = 128;
  bool mute_ = false;
  Ref<AudioMixerGroup> output_;
  NonSerialized<Playback> play_;
};

}  // namespace engine
