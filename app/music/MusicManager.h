#pragma once

#include "engine/audio/AudioMixer.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/SingletonBehaviour.h"

// The music's two moods, menu and gameplay, as two snapshots of the mixer, and the music volume.
class MusicManager : public IO::Quorbit::Library::Singleton::SingletonBehaviour<MusicManager> {
  ENGINE_TYPE(MusicManager, "MusicManager", IO::Quorbit::Library::Singleton::SingletonBehaviour<MusicManager>)

 public:
  // The mixer parameter that carries the music volume, in decibels.
  static constexpr const char* VolumeParameter = "Volume";
  static constexpr float TransitionSeconds = 1.0f;

  MusicManager() = default;
  MusicManager(const MusicManager&) = default;

  engine::Ref<engine::AudioMixer> Mixer;
  engine::Ref<engine::AudioMixerSnapshot> MenuMusicSnapshot;
  engine::Ref<engine::AudioMixerSnapshot> GameplayMusicSnapshot;

  // `volume` is a linear gain, 0..1.
  void MenuMusic(float volume);
  void GameplayMusic(float volume);

  // 20 log10(volume); 0 and below (and NaN) give negative infinity, which the mixer holds at its floor.
  static float LinearToDecibels(float volume);

 private:
  void Play(const engine::Ref<engine::AudioMixerSnapshot>& snapshot, float volume);
};
