#pragma once

#include "engine/core/Event.h"
#include "engine/core/PerContext.h"

// The match-count notice, declared here for the app's local statistics. The backend's MatchCountListener
// component derives from this and raises it at most once per listener, on the first match state change it hears
// that does not come from MatchStarted.
class MatchCountListenerEvents {
 public:
  inline static engine::PerContext<engine::Event<>> OnMatchStarted;
};
