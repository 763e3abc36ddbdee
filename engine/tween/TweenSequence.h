#pragma once

#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

// Tweens, callbacks and pauses one after the other on one timeline. A tween appended to a sequence leaves the
// Context's list: the sequence steps, completes and kills it. The timeline itself is not eased unless asked.
class TweenSequence final : public Tween {
 public:
  TweenSequence();

  // Each returns the sequence. Appending to a sequence that has started playing is refused with an error log.
  TweenSequence& Append(std::shared_ptr<Tween> tween);
  TweenSequence& AppendCallback(TweenCallback callback);
  TweenSequence& AppendInterval(float seconds);
  // At the start of the timeline, before anything appended.
  TweenSequence& PrependInterval(float seconds);

 protected:
  void Render(float bodyTime, bool fire) override;
  void OnKilled() override;

 private:
  struct Entry {
    float at = 0;
    std::shared_ptr<Tween> tween;  // null for a callback
    TweenCallback callback;
    bool done = false;
  };
  bool CanEdit() const;

  std::vector<Entry> entries_;
};

}  // namespace engine
