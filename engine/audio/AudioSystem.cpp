/*
 * Keeps a Context's audio clock and advances what depends on it. Step, run by an end-of-frame
 * hook, moves the clock by unscaled time, then steps the sources and the transitioning mixers.
 * Sources write the sounds they start into AudioBackend, whose records PlayedClip searches by clip
 * name. Sources, listeners and mixers are held as Refs that can go empty, so Step sweeps out dead
 * entries.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/PerContext.h"
#include "engine/core/RefList.h"
#include "engine/core/Time.h"
#include "engine/core/Guard.h"

namespace engine {
namespace {
PerContext<AudioSystem> systems;
}  // namespace

AudioSystem::AudioSystem() : context_(&Context::Current()) {
  // At the end of the frame the frame's time has passed: sounds played during it have played that long.
  hook_ = context_->Hooks().Add(FramePhase::EndOfFrame, "audio", [this] { Step(); });
}

// The hook's lambda holds `this`, so it must go before the system does; the stored Context is used
// because another may be current.
AudioSystem::~AudioSystem() { context_->Hooks().Remove(hook_); }

AudioSystem& AudioSystem::Current() { return systems.Get(); }

AudioBackend& AudioBackend::Current() { return AudioSystem::Current().backend(); }

// Stores a name at its first use and hands out a view of the stored string, not of the caller's.
std::string_view AudioBackend::Name(std::string_view name) {
  if (name.empty()) return {};
  auto it = names_.find(name);
  if (it == names_.end()) it = names_.emplace(name).first;
  return *it;
}

std::vector<AudioPlayRecord> AudioBackend::PlayedClip(std::string_view clipName) const {
  std::vector<AudioPlayRecord> out;
  for (const auto& r : played_) {
    if (r.clipName == clipName) out.push_back(r);
  }
  return out;
}

double AudioSettings::dspTime() { return AudioSystem::Current().dspTime(); }

void AudioSystem::AddSource(AudioSource& source) { AddOnce(sources_, source); }
void AudioSystem::RemoveSource(AudioSource& source) { RemoveFrom(sources_, source); }
void AudioSystem::AddListener(AudioListener& listener) { AddOnce(listeners_, listener); }
void AudioSystem::RemoveListener(AudioListener& listener) { RemoveFrom(listeners_, listener); }
void AudioSystem::AddMixer(AudioMixer& mixer) { AddOnce(mixers_, mixer); }

Ref<AudioListener> AudioSystem::ActiveListener() const {
  for (const auto& l : listeners_) {
    if (l && l->isActiveAndEnabled()) return l;
  }
  return Ref<AudioListener>();
}

void AudioSystem::Step() {
  const float dt = Time::unscaledDeltaTime();
  const double before = dspTime_;
  dspTime_ += dt;

  std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
  std::erase_if(listeners_, [](const Ref<AudioListener>& l) { return !l; });
  // listenerPause holds back the sources only: the clock and the mixers go on.
  if (!listenerPause) {
    // Going over a snapshot lets a step enable or disable sources, which changes sources_.
    SnapshotBuffer<Ref<AudioSource>>::Lease snapshot(sourceSnapshot_, sources_);
    for (const auto& ref : *snapshot) {
      if (AudioSource* s = ref.TryGet()) Guard([&] { s->StepAudio(before, dt); });
    }
  }

  std::erase_if(mixers_, [](const Ref<AudioMixer>& m) { return !m || !m->isTransitioning(); });
  for (const auto& ref : mixers_) {
    AudioMixer& m = *ref;
    m.Step(m.updateMode() == AudioMixerUpdateMode::UnscaledTime ? dt : Time::deltaTime());
  }
}

}  // namespace engine
