/*
 * Registers the component for callbacks when enabled, passing its life token, and removes it when
 * disabled.
 */
#include "services/realtime/RealtimeCallbacks.h"

#include "services/realtime/RealtimeClient.h"

namespace services::realtime {

void RealtimeCallbacksBehaviour::OnEnable() { RealtimeClient::AddCallbackTarget(this, LifeToken()); }

void RealtimeCallbacksBehaviour::OnDisable() { RealtimeClient::RemoveCallbackTarget(this); }

}  // namespace services::realtime
