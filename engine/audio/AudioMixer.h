#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioMixer;

enum class AudioMixerUpdateMode { Normal, UnscaledTime };

// An output of a mixer that sources route to. Owned by its mixer.
class AudioMixerGroup : public Asset {
  ENGINE_TYPE_INFO(AudioMixerGroup, "Engine.AudioMixerGroup", Asset)

 public:
  AudioMixerGroup() = default;
  Ref<AudioMixer> audioMixer() const;

 private:
  friend class AudioMixer;
  AudioMixer* mixer_ = nullptr;
};

// A stored set of parameter values of a mixer. Owned by its mixer.
class AudioMixerSnapshot : public Asset {
  ENGINE_TYPE_INFO(AudioMixerSnapshot, "Engine.AudioMixerSnapshot", Asset)

 public:
  AudioMixerSnapshot() = default;
  Ref<AudioMixer> audioMixer() const;

  // This snapshot alone, reached over `timeToReach` seconds.
  void TransitionTo(float timeToReach);
  // Authoring: the value this snapshot gives a parameter (the parameter's default where unset).
  void SetValue(const std::string& parameter, float value);
  float GetValue(const std::string& parameter) const;

 private:
  friend class AudioMixer;
  AudioMixer* mixer_ = nullptr;
  std::map<std::string, float, std::less<>> values_;
};

// The mixer: groups, snapshots and exposed parameters. Snapshots drive every parameter until SetFloat takes one
// over (ClearFloat hands it back). Volume parameters are decibels kept within -80..20, so -inf is silence.
class AudioMixer : public Asset {
  ENGINE_TYPE_INFO(AudioMixer, "Engine.AudioMixer", Asset)

 public:
  static constexpr float kMinVolume = -80.0f;
  static constexpr float kMaxVolume = 20.0f;

  AudioMixer();
  ~AudioMixer() override;

  // A mixer made at run time, owned by the current Context (assets in content are registered through Resources).
  static Ref<AudioMixer> Create(std::string name);

  // --- Authoring. The first snapshot is the one the mixer starts in.
  Ref<AudioMixerGroup> AddGroup(std::string name);
  Ref<AudioMixerSnapshot> AddSnapshot(std::string name);
  void ExposeParameter(std::string name, float defaultValue = 0.0f, bool isVolume = true);

  // --- Queries.
  // Groups whose name contains `subPath` ("" gives all), in the order they were added.
  std::vector<Ref<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;
  Ref<AudioMixerSnapshot> FindSnapshot(std::string_view name) const;
  std::vector<Ref<AudioMixerSnapshot>> snapshots() const;

  // Blends towards the weighted mix of the snapshots over `timeToReach` seconds (at once when 0 or less).
  // Mismatched lists, no positive weight or a snapshot of another mixer are refused with an error log.
  void TransitionToSnapshots(const std::vector<Ref<AudioMixerSnapshot>>& snapshots, const std::vector<float>& weights,
                             float timeToReach);
  // False for a parameter that is not exposed, and for NaN (with an error log).
  bool SetFloat(std::string_view name, float value);
  bool GetFloat(std::string_view name, float& value) const;
  bool ClearFloat(std::string_view name);

  // The weights the last transition is heading to, by snapshot name (normalized), and how far it has come.
  std::vector<std::pair<std::string, float>> targetSnapshotWeights() const { return targetWeights_; }
  float transitionProgress() const { return progress_; }
  bool isTransitioning() const { return progress_ < 1.0f; }

  AudioMixerUpdateMode updateMode() const { return updateMode_; }
  void SetUpdateMode(AudioMixerUpdateMode mode) { updateMode_ = mode; }

  // Moves a running transition on by `deltaTime` seconds; the engine calls it each frame.
  void Step(float deltaTime);

 private:
  struct Param {
    float defaultValue = 0.0f;
    bool isVolume = true;
    bool overridden = false;
    float overrideValue = 0.0f;
    float from = 0.0f;
    float to = 0.0f;
  };

  float Limit(const Param& p, float v) const;
  float SnapshotValue(const AudioMixerSnapshot& s, const std::string& name, const Param& p) const;
  float DrivenValue(const std::string& name, const Param& p) const;

  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::vector<std::unique_ptr<AudioMixerSnapshot>> snapshots_;
  std::map<std::string, Param, std::less<>> params_;
  std::vector<std::pair<std::string, float>> targetWeights_;
  bool transitioned_ = false;
  float progress_ = 1.0f;
  float duration_ = 0.0f;
  AudioMixerUpdateMode updateMode_ = AudioMixerUpdateMode::Normal;
};

}  // namespace engine
