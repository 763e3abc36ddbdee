#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

// The empty arguments of an end announcement.
struct EventArgs {};

// The owner of queued backend requests. Implemented by the backend managers, which are engine components.
class IQueueable {
 public:
  virtual ~IQueueable() = default;

  // Raised with the owner as sender each time one of its backend calls ends, on success and on error alike. It
  // names no request: the first raise after a subscription ends whatever that subscriber waits for.
  virtual engine::Event<engine::Ref<engine::Object>, EventArgs>& requesEnd() = 0;
};
