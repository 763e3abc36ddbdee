#pragma once

namespace engine::detail {

// Callback passes under way. The dead are freed only when none is, so no pass walks freed objects.
class PassDepth {
 public:
  void Enter() { ++depth_; }
  void Leave() { --depth_; }
  bool Busy() const { return depth_ > 0; }

 private:
  int depth_ = 0;
};

}  // namespace engine::detail
