/*
 * Plays one main clip plus overlapping one-shots by counting positions on the audio clock. Play,
 * PlayScheduled and PlayOneShot set up the shared Playback state; StepAudio, called from
 * AudioSystem::Step, moves it on and ends what has run out. Each start goes through Record into
 * the backend, a scheduled one only when StepAudio reaches its time. OnEnable registers the source
 * for stepping; OnDisable stops it and removes it again.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Context.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Frame lengths summed in float land a hair short of a clip's end; that hair is not worth a frame of sound.
constexpr float kEndSlack = 1e-5f;

// std::clamp lets NaN through, so the property setters pass their current value as the fallback: a
// NaN or infinite argument changes nothing.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

AudioSource::~AudioSource() = default;

void AudioSource::SetVolume(float v) { volume_ = std::clamp(Finite(v, volume_), 0.0f, 1.0f); }
void AudioSource::SetPitch(float p) { pitch_ = std::clamp(Finite(p, pitch_), -3.0f, 3.0f); }
void AudioSource::SetSpatialBlend(float b) { spatialBlend_ = std::clamp(Finite(b, spatialBlend_), 0.0f, 1.0f); }
void AudioSource::SetSpread(float degrees) { spread_ = std::clamp(Finite(degrees, spread_), 0.0f, 360.0f); }
void AudioSource::SetMinDistance(float d) { minDistance_ = std::max(0.0f, Finite(d, minDistance_)); }
void AudioSource::SetMaxDistance(float d) { maxDistance_ = std::max(0.0f, Finite(d, maxDistance_)); }
void AudioSource::SetPriority(int p) { priority_ = std::clamp(p, 0, 256); }

bool AudioSource::CanPlay() {
  if (!isActiveAndEnabled()) {
    Log::Warning(Format("Can not play a disabled audio source ('{0}')", name()));
    return false;
  }
  return true;
}

void AudioSource::Record(const AudioClip& clip, float volume, bool oneShot, double dspTime) const {
  AudioSystem& audio = AudioSystem::Current();
  AudioPlayRecord r;
  r.sourceId = GetInstanceID();
  r.objectName = audio.backend().Name(name());
  r.clip = Ref<AudioClip>(const_cast<AudioClip*>(&clip));
  r.clipName = audio.backend().Name(clip.name());
  r.position = transform().position();
  r.volume = volume;
  r.pitch = pitch_;
  r.spatialBlend = spatialBlend_;
  r.loop = loop_ && !oneShot;
  r.oneShot = oneShot;
  r.group = output_;
  if (const AudioMixerGroup* g = output_.TryGet()) r.groupName = audio.backend().Name(g->name());
  r.dspTime = dspTime;
  r.frame = Time::frameCount();
  if (const AudioListener* l = audio.ActiveListener().TryGet()) {
    r.hasListener = true;
    r.listenerPosition = l->transform().position();
  }
  audio.backend().Add(std::move(r));
}

void AudioSource::Play() {
  if (!CanPlay()) return;
  Playback& p = *play_;
  const AudioClip* c = clip_.TryGet();
  if (c == nullptr) {
    p.playing = false;
    return;
  }
  p.playing = true;
  p.started = true;
  p.paused = false;
  p.time = 0.0f;
  const double now = AudioSystem::Current().dspTime();
  p.scheduledAt = now;
  Record(*c, volume_, false, now);
}

// A time that is past, equal to now or not finite becomes a plain Play(). Otherwise the main clip
// gives way to the waiting start, one-shots carry on, and nothing is recorded until StepAudio
// starts it.
void AudioSource::PlayScheduled(double time) {
  if (!std::isfinite(time) || time <= AudioSystem::Current().dspTime()) {
    Play();
    return;
  }
  if (!CanPlay()) return;
  if (clip_.TryGet() == nullptr) return;
  Playback& p = *play_;
  p.playing = true;
  p.started = false;
  p.paused = false;
  p.time = 0.0f;
  p.scheduledAt = time;
}

void AudioSource::PlayDelayed(float delay) { PlayScheduled(AudioSystem::Current().dspTime() + std::max(0.0f, delay)); }

void AudioSource::PlayOneShot(Ref<AudioClip> clip, float volumeScale) {
  const AudioClip* c = clip.TryGet();
  if (c == nullptr) {
    Log::Error(Format("PlayOneShot was called with a null AudioClip ('{0}')", name()));
    return;
  }
  if (!CanPlay()) return;
  // The remainder counts clip seconds, not clock seconds: StepAudio takes off time multiplied by
  // pitch, so a 2-second clip at pitch 2 lasts 1 second.
  play_->oneShots.push_back({clip, c->length()});
  Record(*c, volume_ * std::max(0.0f, volumeScale), true, AudioSystem::Current().dspTime());
}

void AudioSource::Stop() {
  Playback& p = *play_;
  p.playing = false;
  p.started = false;
  p.paused = false;
  p.time = 0.0f;
  p.oneShots.clear();
}

// Acts only on a main clip that is playing or waiting for its scheduled start; the flag then holds
// the one-shots in StepAudio as well.
void AudioSource::Pause() {
  if (play_->playing) play_->paused = true;
}

void AudioSource::UnPause() { play_->paused = false; }

bool AudioSource::isPlaying() const {
  const Playback& p = *play_;
  return (p.playing && !p.paused) || !p.oneShots.empty();
}

void AudioSource::SetTime(float seconds) {
  const AudioClip* c = clip_.TryGet();
  const float len = c != nullptr ? c->length() : 0.0f;
  play_->time = std::clamp(Finite(seconds, 0.0f), 0.0f, len);
}

void AudioSource::StepAudio(double dspBefore, float deltaTime) {
  Playback& p = *play_;
  const double dspAfter = dspBefore + deltaTime;
  const float rate = std::abs(pitch_);
  if (!p.paused) {
    for (OneShot& s : p.oneShots) s.remaining -= deltaTime * rate;
    std::erase_if(p.oneShots, [](const OneShot& s) { return s.remaining <= kEndSlack || !s.clip; });
  }
  if (!p.playing || p.paused) return;
  const AudioClip* c = clip_.TryGet();
  if (c == nullptr) {
    Stop();
    return;
  }
  if (!p.started) {
    if (p.scheduledAt > dspAfter) return;
    p.started = true;
    // Only the part of this step after the start has played: a step from 1.0 to 1.5 with the start
    // at 1.2 and pitch 2 gives 0.3 * 2 = 0.6. The max limits a start held back past its time, by a
    // pause for instance, to this step's length.
    p.time = static_cast<float>(dspAfter - std::max(p.scheduledAt, dspBefore)) * rate;
    Record(*c, volume_, false, p.scheduledAt);
  } else {
    p.time += deltaTime * rate;
  }
  const float len = c->length();
  if (p.time < len - kEndSlack) return;
  if (loop_) {
    // The overshoot carries into the next round: 2.5 seconds into a 1-second clip becomes 0.5.
    // Within the slack just short of the end, or with a zero length, the loop restarts at 0.
    p.time = (len > 0.0f && p.time >= len) ? std::fmod(p.time, len) : 0.0f;
  } else {
    p.playing = false;
    p.started = false;
    p.time = 0.0f;
  }
}

void AudioSource::OnEnable() {
  // Registration and Play look up AudioSystem::Current(), so the owner's Context has to be the
  // current one.
  Context::Scope scope(OwnerContext());
  AudioSystem::Current().AddSource(*this);
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
  Context::Scope scope(OwnerContext());
  Stop();
  AudioSystem::Current().RemoveSource(*this);
}

}  // namespace engine
