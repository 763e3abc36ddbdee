#pragma once

#include <string_view>

#include "toolkit/singletons/MonoSingleton.h"

// The boot scene's manager: starts analytics and the engine's online services when it wakes, then asks the scene
// loader for the first load of every scene. Carries the development switches the backend code reads.
class BootManager : public MonoSingleton<BootManager> {
  ENGINE_TYPE(BootManager, "BootManager", MonoSingleton<BootManager>)

 public:
  static constexpr std::string_view kEnvironment = "production";

  BootManager() = default;
  BootManager(const BootManager&) = default;

  // Balance version from "balance_dev" instead of "balance_version".
  bool cataclogDevelopment = false;
  // Realtime application version from "photon_appversion_development" when present.
  bool photonDevelopment = false;
  // Cloud functions at the latest revision instead of the published one.
  bool cloudScriptDevelopment = false;

  void HandleLoadingCoreScene();

  void Start() override;

 protected:
  void OnAwake() override;
};
