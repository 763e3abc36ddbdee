#pragma once

#include "engine/core/Behaviour.h"

// Starts remote configuration when the cloud services are announced; it must be enabled before that, or remote
// configuration does not start in this run.
class FirebaseRemoteConfigsInitializer : public engine::Behaviour {
  ENGINE_TYPE(FirebaseRemoteConfigsInitializer, "FirebaseRemoteConfigsInitializer", engine::Behaviour)

 public:
  FirebaseRemoteConfigsInitializer() = default;
  FirebaseRemoteConfigsInitializer(const FirebaseRemoteConfigsInitializer&) = default;

  void InitializeRemoteConfigs();

  void OnEnable() override;
  void OnDisable() override;
};
