/*
 * Turns queued finger events into a list of touches with phases. Each update starts with
 * BeginFrame, which drops finished touches and resets the others; the queued changes then run in
 * order. A finger is looked up when its change runs, not when it is queued, so a Begin and a Move
 * queued together work.
 */
#include "engine/input/Touchscreen.h"

#include <algorithm>
#include <stdexcept>

#include "engine/input/InputSystem.h"

namespace engine {

Touch* Touchscreen::Find(int fingerId) {
  for (Touch& t : touches_) {
    if (t.fingerId == fingerId) return &t;
  }
  return nullptr;
}

const Touch* Touchscreen::FindTouch(int fingerId) const {
  for (const Touch& t : touches_) {
    if (t.fingerId == fingerId) return &t;
  }
  return nullptr;
}

const Touch& Touchscreen::GetTouch(int index) const {
  if (index < 0 || index >= touchCount()) throw std::out_of_range("Touchscreen: touch index out of range");
  return touches_[static_cast<std::size_t>(index)];
}

void Touchscreen::Begin(int fingerId, Vector2 position) {
  system_->Enqueue([this, fingerId, position] {
    Touch* t = Find(fingerId);
    // An ended touch still listed this frame gives way to the new one with the same finger.
    if (t != nullptr && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) return;
    if (t != nullptr) {
      // Removing the old entry and appending the new one keeps the list in the order the touches
      // began.
      touches_.erase(touches_.begin() + (t - touches_.data()));
    }
    touches_.push_back(Touch{fingerId, position, Vector2::zero(), TouchPhase::Began});
  });
}

void Touchscreen::Move(int fingerId, Vector2 position) {
  system_->Enqueue([this, fingerId, position] {
    Touch* t = Find(fingerId);
    if (t == nullptr || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
    // A touch that began in this update stays Began with zero movement; just its position follows
    // the finger.
    if (t->phase != TouchPhase::Began) {
      t->deltaPosition += position - t->position;
      t->phase = TouchPhase::Moved;
    }
    t->position = position;
  });
}

void Touchscreen::ApplyEnd(int fingerId, TouchPhase phase) {
  Touch* t = Find(fingerId);
  if (t == nullptr || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
  // By the next update BeginFrame has made the touch Stationary, so the deferred call gets past
  // this test. Deferred changes run before newly queued ones, so the end also precedes a new Begin
  // of that finger.
  if (t->phase == TouchPhase::Began) {
    // Keep the Began frame visible; the touch ends at the next update.
    system_->Defer([this, fingerId, phase] { ApplyEnd(fingerId, phase); });
    return;
  }
  t->phase = phase;
}

void Touchscreen::End(int fingerId) {
  system_->Enqueue([this, fingerId] { ApplyEnd(fingerId, TouchPhase::Ended); });
}

void Touchscreen::Cancel(int fingerId) {
  system_->Enqueue([this, fingerId] { ApplyEnd(fingerId, TouchPhase::Canceled); });
}

void Touchscreen::BeginFrame() {
  // Must come before the loop, which would otherwise turn finished touches into Stationary ones.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2::zero();
  }
}

Touchscreen& Touchscreen::current() { return InputSystem::Current().touchscreen(); }

}  // namespace engine
