/*
 * Forwards the cloud services' announcement to RemoteConfigs::Initialize while the component is
 * enabled.
 */
#include "backend/cloud/FirebaseRemoteConfigsInitializer.h"

#include "backend/cloud/FirebaseManager.h"
#include "backend/cloud/RemoteConfigs.h"

void FirebaseRemoteConfigsInitializer::InitializeRemoteConfigs() { RemoteConfigs::Initialize(); }

void FirebaseRemoteConfigsInitializer::OnEnable() {
  FirebaseManager::OnFirebaseDependenciesAsync->Subscribe(this, &FirebaseRemoteConfigsInitializer::InitializeRemoteConfigs);
}

// Unsubscribing before the announcement means that remote configuration is not started from here
// unless the component is enabled again in time.
void FirebaseRemoteConfigsInitializer::OnDisable() {
  FirebaseManager::OnFirebaseDependenciesAsync->Unsubscribe(this,
                                                            &FirebaseRemoteConfigsInitializer::InitializeRemoteConfigs);
}
