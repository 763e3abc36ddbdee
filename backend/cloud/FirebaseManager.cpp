/*
 * Runs the dependency check and, only on success, stores the default application before raising
 * the event, so listeners find it set.
 */
#include "backend/cloud/FirebaseManager.h"

#include <string>

#include "engine/core/Log.h"

void FirebaseManager::Start() {
  // The check may finish after this object is gone; the reference then yields null and nothing
  // runs.
  const engine::Ref<FirebaseManager> self(this);
  services::cloud::CloudApp::CheckAndFixDependenciesAsync([self](services::cloud::DependencyStatus status) {
    if (FirebaseManager* manager = self.TryGet()) manager->HandleDependencies(status);
  });
}

void FirebaseManager::HandleDependencies(services::cloud::DependencyStatus status) {
  if (status != services::cloud::DependencyStatus::Available) {
    engine::Log::Error("Could not resolve all Firebase dependencies: {0}",
                       std::string(services::cloud::DependencyStatusName(status)));
    return;
  }
  *app = services::cloud::CloudApp::DefaultInstance();
  OnFirebaseDependenciesAsync->Invoke();
}
