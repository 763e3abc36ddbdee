#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "services/cloud/CloudApp.h"
#include "toolkit/singletons/MonoSingleton.h"

// Checks, once when it starts, that the cloud services can be used on this device, and announces it: remote
// configuration and the realtime database start only then. A listener that subscribes after the announcement
// does not hear it.
class FirebaseManager : public MonoSingleton<FirebaseManager> {
  ENGINE_TYPE(FirebaseManager, "FirebaseManager", MonoSingleton<FirebaseManager>)

 public:
  FirebaseManager() = default;
  FirebaseManager(const FirebaseManager&) = default;

  inline static engine::PerContext<engine::Event<>> OnFirebaseDependenciesAsync{
      engine::Event<>(engine::startsWithEmptyHandler)};

  // The default application, kept once the services are available.
  engine::NonSerialized<std::shared_ptr<services::cloud::ICloudConnection>> app;

  void Start() override;

 private:
  void HandleDependencies(services::cloud::DependencyStatus status);
};
