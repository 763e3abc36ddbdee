#pragma once

#include <vector>

#include "engine/math/Vector2.h"

namespace engine {

class InputSystem;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  // Movement since the previous input update.
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

// Touches of one Context in the order they began. A touch that ended stays listed, with phase Ended or Canceled, until
// the next update. Changes are queued until the next input update.
class Touchscreen {
 public:
  explicit Touchscreen(InputSystem& system) : system_(&system) {}
  Touchscreen(const Touchscreen&) = delete;
  Touchscreen& operator=(const Touchscreen&) = delete;

  // A finger id already down is ignored, as are moves and ends of unknown fingers.
  void Begin(int fingerId, Vector2 position);
  void Move(int fingerId, Vector2 position);
  void End(int fingerId);
  void Cancel(int fingerId);

  int touchCount() const { return static_cast<int>(touches_.size()); }
  // Throws std::out_of_range outside 0..touchCount()-1.
  const Touch& GetTouch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }
  // Null when the finger is not listed.
  const Touch* FindTouch(int fingerId) const;

  static Touchscreen& current();

 private:
  friend class InputSystem;
  Touch* Find(int fingerId);
  void BeginFrame();
  void ApplyEnd(int fingerId, TouchPhase phase);

  InputSystem* system_;
  std::vector<Touch> touches_;
};

}  // namespace engine
