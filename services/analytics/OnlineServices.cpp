#include "services/analytics/OnlineServices.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/PerContext.h"

namespace services::analytics {

namespace {
struct State {
  bool initialized = false;
  std::string environment;
};
engine::PerContext<State> state;
}  // namespace

void OnlineServices::Initialize(std::string_view environment) {
  state->initialized = true;
  state->environment = std::string(environment);
  engine::Log::Info("Online services started for the environment {0}", environment);
}

bool OnlineServices::IsInitialized() { return state->initialized; }

const std::string& OnlineServices::Environment() { return state->environment; }

}  // namespace services::analytics
