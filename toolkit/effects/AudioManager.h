#pragma once

#include <functional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace HalvernTools {

struct AudioPlayOptions {
  engine::Vector3 position;
  int priority = 128;
  // Lifetime of the sound's object; 0 is the clip's length unless looping (a loop then lives until its owner
  // removes it).
  float destroyTime = 0;
  float volume = 1;
  float pitch = 1;
  // 0 plain stereo, 1 fully positional.
  float blend = 0;
  // On the audio clock (absolute); a time already past starts at once.
  float startTime = 0;
  bool loop = false;
  engine::Ref<engine::Transform> parent;
  // Called once the sound has ended (stopped or destroyed), never in the frame of Play.
  std::function<void()> callback;
};

// Plays a clip on a fresh audio source made for that one sound and destroys it when the clip has played out.
class AudioManager : public engine::Behaviour {
  ENGINE_TYPE(AudioManager, "HalvernTools.AudioManager", engine::Behaviour)

 public:
  AudioManager() = default;

  // Null, with an error, without a clip. The options are taken as a copy: the caller's record is never changed.
  static engine::Ref<engine::AudioSource> Play(const engine::Ref<engine::AudioClip>& clip,
                                               AudioPlayOptions audioOptions = {});

  static std::vector<engine::Ref<engine::AudioSource>> GetLoopAudioSources();
  static std::vector<engine::Ref<engine::AudioSource>> GetNoneLoopAudioSources();

  // Every sound still alive that Play made, in the order they were made.
  static const std::vector<engine::Ref<engine::AudioSource>>& audioSources() { return *sources; }

  // Sets every source's pitch to the time scale when the scale changes.
  void FixedUpdate() override;

 private:
  static engine::Ref<AudioManager> Instance();
  static engine::Routine EndRoutine(engine::Ref<engine::AudioSource> source, std::function<void()> callback);

  inline static engine::PerContext<engine::Ref<AudioManager>> instance;
  inline static engine::PerContext<std::vector<engine::Ref<engine::AudioSource>>> sources;
  engine::NonSerialized<float> lastTimeScale{1.0f};
};

}  // namespace HalvernTools
