#pragma once

#include "engine/core/Event.h"
#include "engine/core/PerContext.h"

// The match-count notice of the backend's listener, which raises it at most once per listener, on the first match
// state change it hears that does not come from MatchStarted. The listener itself comes with the backend; until then
// tests raise the event.
class MatchCountListener {
 public:
  inline static engine::PerContext<engine::Event<>> OnMatchStarted;
};
