/*
 * Forwards the static volume, pause and active listener calls to the current Context's
 * AudioSystem, and registers a listener there while it is enabled.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Context.h"

namespace engine {

AudioListener::~AudioListener() = default;

float AudioListener::volume() { return AudioSystem::Current().listenerVolume; }
void AudioListener::SetVolume(float volume) {
  // NaN and infinities leave the old volume; 1.5 becomes 1.
  if (std::isfinite(volume)) AudioSystem::Current().listenerVolume = std::clamp(volume, 0.0f, 1.0f);
}
bool AudioListener::pause() { return AudioSystem::Current().listenerPause; }
void AudioListener::SetPause(bool paused) { AudioSystem::Current().listenerPause = paused; }
Ref<AudioListener> AudioListener::Active() { return AudioSystem::Current().ActiveListener(); }

void AudioListener::OnEnable() {
  // Makes the owner's Context current, so Current() finds its AudioSystem whichever Context was
  // current before.
  Context::Scope scope(OwnerContext());
  AudioSystem::Current().AddListener(*this);
}
void AudioListener::OnDisable() {
  Context::Scope scope(OwnerContext());
  AudioSystem::Current().RemoveListener(*this);
}

}  // namespace engine
