/*
 * Brings up the online side of the game on waking and then, from Start, hands over to the scene
 * loader.
 */
#include "app/boot/BootManager.h"

#include <exception>
#include <string>

#include "app/analytics/GameCustomDimensions.h"
#include "app/scenes/ScenesLoaderManager.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/OnlineServices.h"

void BootManager::OnAwake() {
  transform().SetParent(nullptr);
  try {
    // The allowed dimension values must be handed over before Initialize. An exception in this
    // block skips the calls after it and ends as a warning, so Start can still load the scenes.
    engine::Ref<GameCustomDimensions> dimensions = GameCustomDimensions::Instance();
    dimensions->SetGameanalyticsCutomDimensions01();
    dimensions->SetGameanalyticsCutomDimensions02();
    services::analytics::AnalyticsService::Initialize();
    services::analytics::OnlineServices::Initialize(kEnvironment);
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("Failed to initialize the engine's online services: ") + e.what());
  }
}

void BootManager::Start() { HandleLoadingCoreScene(); }

void BootManager::HandleLoadingCoreScene() { ScenesLoaderManager::Instance()->FirstLoadForTheScenes(); }
