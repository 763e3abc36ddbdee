#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Event.h"

// Callbacks run once when the match timer runs out. The hub empties the list at every new timer and blocks it
// after the timer ran out or stopped.
class MatchEventQueue {
 public:
  bool BlockEntries = false;
  engine::Event<> OnEventCallback{engine::startsWithEmptyHandler};

  // Dropped silently while blocked; returns the token for Remove, 0 when dropped.
  int Add(std::function<void()> callback) {
    if (BlockEntries || !callback) return 0;
    return OnEventCallback.Subscribe(std::move(callback));
  }
  // The entry ends with its owner when the owner is an engine object.
  template<class Owner, class Self>
    requires std::is_base_of_v<Owner, Self>
  void Add(Self* owner, void (Owner::*fn)()) {
    if (BlockEntries) return;
    OnEventCallback.Subscribe(owner, fn);
  }

  // Blocked or not.
  void Remove(int token) { OnEventCallback.Unsubscribe(token); }
  template<class Owner, class Self>
    requires std::is_base_of_v<Owner, Self>
  void Remove(Self* owner, void (Owner::*fn)()) {
    OnEventCallback.Unsubscribe(owner, fn);
  }

  // Unblocks and forgets every earlier entry.
  void ResetFlags() {
    BlockEntries = false;
    OnEventCallback = engine::Event<>(engine::startsWithEmptyHandler);
  }

  // Runs the list as it is now; neither looks at BlockEntries nor empties the list.
  void Invoke() { OnEventCallback.Invoke(); }
};
