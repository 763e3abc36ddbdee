#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {

// One sound that started playing. Its names are held by the backend of its Context, for the Context's life.
struct AudioPlayRecord {
  int sourceId = 0;         // instance id of the AudioSource
  std::string_view objectName;  // the source's object
  Ref<AudioClip> clip;
  std::string_view clipName;
  Vector3 position;         // world position of the source when the sound started
  float volume = 1.0f;      // the source's volume (times the volume scale of a one-shot)
  float pitch = 1.0f;
  float spatialBlend = 0.0f;
  bool loop = false;
  bool oneShot = false;
  Ref<AudioMixerGroup> group;
  std::string_view groupName;  // empty without an output group
  double dspTime = 0.0;     // audio clock at the start
  int frame = 0;            // frame count at the start
  bool hasListener = false;
  Vector3 listenerPosition;
};

// Where the sounds of one Context go instead of a device: a log of everything that started playing.
class AudioBackend {
 public:
  static AudioBackend& Current();

  const std::vector<AudioPlayRecord>& played() const { return played_; }
  // Records of one clip, in the order they started.
  std::vector<AudioPlayRecord> PlayedClip(std::string_view clipName) const;
  void Clear() { played_.clear(); }

  void Add(AudioPlayRecord record) { played_.push_back(std::move(record)); }
  // A copy of `name` that lives as long as the backend; the same few names come back with every sound, so a
  // record costs no copy of its own.
  std::string_view Name(std::string_view name);

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  std::vector<AudioPlayRecord> played_;
  // Nodes never move, so views of their strings stay valid.
  std::unordered_set<std::string, NameHash, std::equal_to<>> names_;
};

}  // namespace engine
