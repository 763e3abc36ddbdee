/*
 * Drives the mixer for both music moods: a public call picks the snapshot, then Play starts the
 * transition to it and sets the volume parameter in decibels.
 */
#include "app/music/MusicManager.h"

#include <cmath>
#include <limits>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

float MusicManager::LinearToDecibels(float volume) {
  // Written as a negated test because NaN would slip past volume <= 0.
  if (!(volume > 0.0f)) return -std::numeric_limits<float>::infinity();
  return 20.0f * std::log10(volume);
}

void MusicManager::MenuMusic(float volume) { Play(MenuMusicSnapshot, volume); }

void MusicManager::GameplayMusic(float volume) { Play(GameplayMusicSnapshot, volume); }

void MusicManager::Play(const engine::Ref<engine::AudioMixerSnapshot>& snapshot, float volume) {
  // A manager made on demand, with no scene object carrying one, has no mixer to drive.
  engine::AudioMixer* mixer = Mixer.TryGet();
  if (mixer == nullptr) {
    engine::Log::Warning(engine::Format("{0}: no mixer set, music left as it is", name()));
    return;
  }
  if (snapshot) {
    mixer->TransitionToSnapshots({snapshot}, {1.0f}, TransitionSeconds);
  } else {
    engine::Log::Warning(engine::Format("{0}: music snapshot not set", name()));
  }
  // Outside the branch above, so the volume still changes when the snapshot is missing; 0.5 gives
  // about -6 dB.
  mixer->SetFloat(VolumeParameter, LinearToDecibels(volume));
}
