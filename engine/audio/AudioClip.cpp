#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Context.h"

namespace engine {

Ref<AudioClip> AudioClip::Create(std::string name, float lengthSeconds, int channels, int frequency) {
  auto clip = std::make_unique<AudioClip>();
  clip->SetName(std::move(name));
  clip->SetLength(lengthSeconds);
  clip->channels_ = std::max(1, channels);
  clip->frequency_ = std::max(1, frequency);
  // Held by the Context like the copies of assets, so the clip lives as long as the game copy.
  return Context::Current().Keep(std::move(clip));
}

void AudioClip::SetLength(float seconds) { length_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f; }

int AudioClip::samples() const { return static_cast<int>(std::lround(static_cast<double>(length_) * frequency_)); }

}  // namespace engine
