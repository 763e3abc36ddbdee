/*
 * Computes the values of a mixer's exposed parameters from snapshots, timed blends and overrides.
 * TransitionToSnapshots fixes a start and an end for each parameter, Step moves one shared
 * progress from 0 to 1, and DrivenValue interpolates between the two when asked. SetFloat lays an
 * override on top that GetFloat prefers, without stopping the blend underneath. Groups and
 * snapshots belong to the mixer and point back to it.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Context.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace engine {

Ref<AudioMixer> AudioMixerGroup::audioMixer() const { return Ref<AudioMixer>(mixer_); }
Ref<AudioMixer> AudioMixerSnapshot::audioMixer() const { return Ref<AudioMixer>(mixer_); }

void AudioMixerSnapshot::TransitionTo(float timeToReach) {
  if (mixer_ == nullptr) return;
  mixer_->TransitionToSnapshots({Ref<AudioMixerSnapshot>(this)}, {1.0f}, timeToReach);
}

void AudioMixerSnapshot::SetValue(const std::string& parameter, float value) { values_[parameter] = value; }

// Gives 0 when unset; blends go through SnapshotValue instead, which falls back to the parameter's
// default.
float AudioMixerSnapshot::GetValue(const std::string& parameter) const {
  auto it = values_.find(parameter);
  return it == values_.end() ? 0.0f : it->second;
}

AudioMixer::AudioMixer() = default;
AudioMixer::~AudioMixer() = default;

Ref<AudioMixer> AudioMixer::Create(std::string name) {
  auto mixer = std::make_unique<AudioMixer>();
  mixer->SetName(std::move(name));
  return Context::Current().Keep(std::move(mixer));
}

Ref<AudioMixerGroup> AudioMixer::AddGroup(std::string name) {
  auto g = std::make_unique<AudioMixerGroup>();
  g->SetName(std::move(name));
  g->mixer_ = this;
  Ref<AudioMixerGroup> ref(g.get());
  groups_.push_back(std::move(g));
  return ref;
}

Ref<AudioMixerSnapshot> AudioMixer::AddSnapshot(std::string name) {
  auto s = std::make_unique<AudioMixerSnapshot>();
  s->SetName(std::move(name));
  s->mixer_ = this;
  Ref<AudioMixerSnapshot> ref(s.get());
  snapshots_.push_back(std::move(s));
  return ref;
}

void AudioMixer::ExposeParameter(std::string name, float defaultValue, bool isVolume) {
  Param p;
  p.isVolume = isVolume;
  // isVolume must be set first, as Limit reads it from p.
  p.defaultValue = Limit(p, defaultValue);
  // Exposing a name again replaces its whole entry, override included.
  params_[std::move(name)] = p;
}

std::vector<Ref<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
  std::vector<Ref<AudioMixerGroup>> out;
  for (const auto& g : groups_) {
    if (g->name().find(subPath) != std::string::npos) out.emplace_back(g.get());
  }
  return out;
}

Ref<AudioMixerSnapshot> AudioMixer::FindSnapshot(std::string_view name) const {
  for (const auto& s : snapshots_) {
    if (s->name() == name) return Ref<AudioMixerSnapshot>(s.get());
  }
  return Ref<AudioMixerSnapshot>();
}

std::vector<Ref<AudioMixerSnapshot>> AudioMixer::snapshots() const {
  std::vector<Ref<AudioMixerSnapshot>> out;
  for (const auto& s : snapshots_) out.emplace_back(s.get());
  return out;
}

float AudioMixer::Limit(const Param& p, float v) const {
  if (!p.isVolume) return v;
  // std::clamp would let NaN through; -inf needs no such case and clamps to -80.
  if (std::isnan(v)) return kMinVolume;
  return std::clamp(v, kMinVolume, kMaxVolume);
}

float AudioMixer::SnapshotValue(const AudioMixerSnapshot& s, const std::string& name, const Param& p) const {
  auto it = s.values_.find(name);
  return Limit(p, it == s.values_.end() ? p.defaultValue : it->second);
}

// Before the first transition this reads the first snapshot live, so later SetValue calls on it
// show. Afterwards it interpolates: from -80 to 0 at progress 0.25 gives -60.
float AudioMixer::DrivenValue(const std::string& name, const Param& p) const {
  if (!transitioned_) {
    return snapshots_.empty() ? p.defaultValue : SnapshotValue(*snapshots_.front(), name, p);
  }
  return p.from + (p.to - p.from) * progress_;
}

void AudioMixer::TransitionToSnapshots(const std::vector<Ref<AudioMixerSnapshot>>& snapshots,
                                       const std::vector<float>& weights, float timeToReach) {
  // The checks up to the loop over params_ change no member, so a refused call leaves a running
  // transition as it was.
  if (snapshots.size() != weights.size()) {
    Log::Error(Format("AudioMixer '{0}': {1} snapshots but {2} weights", name(), snapshots.size(), weights.size()));
    return;
  }
  std::vector<std::pair<const AudioMixerSnapshot*, float>> mix;
  float total = 0.0f;
  for (std::size_t i = 0; i < snapshots.size(); ++i) {
    const AudioMixerSnapshot* s = snapshots[i].TryGet();
    if (s == nullptr) continue;
    if (s->mixer_ != this) {
      Log::Error(Format("AudioMixer '{0}': snapshot '{1}' belongs to another mixer", name(), s->name()));
      return;
    }
    const float w = weights[i];
    // The negated comparison also skips NaN weights.
    if (!(w > 0.0f) || !std::isfinite(w)) continue;
    mix.emplace_back(s, w);
    total += w;
  }
  if (mix.empty() || !(total > 0.0f)) {
    Log::Error(Format("AudioMixer '{0}': a transition needs a snapshot with a positive weight", name()));
    return;
  }
  // Every parameter starts from where it is now, mid-transition included.
  for (auto& [pname, p] : params_) {
    // Must be read before from, to, transitioned_ and progress_ are written below, since
    // DrivenValue depends on them.
    const float now = DrivenValue(pname, p);
    float target = 0.0f;
    // Weights 1 and 3 count as 0.25 and 0.75, so snapshot values -20 and 0 give a target of -5.
    for (const auto& [s, w] : mix) target += SnapshotValue(*s, pname, p) * (w / total);
    p.from = now;
    p.to = target;
  }
  targetWeights_.clear();
  for (const auto& [s, w] : mix) targetWeights_.emplace_back(s->name(), w / total);
  transitioned_ = true;
  duration_ = std::isfinite(timeToReach) ? std::max(0.0f, timeToReach) : 0.0f;
  progress_ = duration_ > 0.0f ? 0.0f : 1.0f;
  // An instant transition already has progress 1 and needs no stepping.
  if (progress_ < 1.0f) AudioSystem::Current().AddMixer(*this);
}

void AudioMixer::Step(float deltaTime) {
  if (progress_ >= 1.0f) return;
  // With a duration of 2, a step of 0.5 adds 0.25. Negative deltas count as 0, and the cap at 1
  // ends the transition.
  progress_ = duration_ > 0.0f ? std::min(1.0f, progress_ + std::max(0.0f, deltaTime) / duration_) : 1.0f;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
  auto it = params_.find(name);
  if (it == params_.end()) return false;
  // Checked before Limit, which would turn NaN into silence for a volume and keep it for other
  // parameters.
  if (std::isnan(value)) {
    Log::Error(Format("AudioMixer '{0}': NaN refused for '{1}'", this->name(), name));
    return false;
  }
  it->second.overridden = true;
  it->second.overrideValue = Limit(it->second, value);
  return true;
}

// On false, value is left untouched.
bool AudioMixer::GetFloat(std::string_view name, float& value) const {
  auto it = params_.find(name);
  if (it == params_.end()) return false;
  value = it->second.overridden ? it->second.overrideValue : DrivenValue(it->first, it->second);
  return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
  auto it = params_.find(name);
  if (it == params_.end()) return false;
  // Transitions kept updating from and to during the override, so the parameter jumps to where the
  // blend is now.
  it->second.overridden = false;
  return true;
}

}  // namespace engine
