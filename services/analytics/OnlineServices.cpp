/*
 * Remembers for each Context that the online services were started and for which environment,
 * without contacting any service.
 */
#include "services/analytics/OnlineServices.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/PerContext.h"

namespace services::analytics {

namespace {
struct OnlineState {
  bool initialized = false;
  std::string environment;
};
engine::PerContext<OnlineState> onlineState;
}  // namespace

// A repeated call replaces the environment and logs again; until the first one, Environment
// returns an empty string.
void OnlineServices::Initialize(std::string_view environment) {
  onlineState->initialized = true;
  onlineState->environment = std::string(environment);
  engine::Log::Info("Online services started for the environment {0}", environment);
}

bool OnlineServices::IsInitialized() { return onlineState->initialized; }

const std::string& OnlineServices::Environment() { return onlineState->environment; }

}  // namespace services::analytics
