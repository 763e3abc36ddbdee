#pragma once

#include <string>

#include "toolkit/singletons/MonoSingleton.h"

// The one entry to the backend for the rest of the game. It holds no state of its own: it forwards to the backend
// managers and reads the build's settings.
class CommonDataManager : public MonoSingleton<CommonDataManager> {
  ENGINE_TYPE(CommonDataManager, "CommonDataManager", MonoSingleton<CommonDataManager>)

 public:
  CommonDataManager() = default;
  CommonDataManager(const CommonDataManager&) = default;

  // The realtime service's application id, from the build's settings; empty when there are none.
  static std::string GetPhotonAppID();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleCurruntQueueElement(std::string requist);
};
