/*
 * Applies the balancing frame rate and publishes itself as the current controller on waking, then
 * reports the level as open from Start, skipping the report when there is no analytics manager.
 */
#include "app/boot/GameController.h"

#include "app/analytics/AnalyticsManager.h"
#include "app/settings/GameBalancingSettings.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

void GameController::Awake() {
  if (engine::Ref<GameBalancingSettings> balancing = GameBalancingSettings::Instance()) {
    engine::Application::SetTargetFrameRate(balancing->TargetFrameRate);
  } else {
    engine::Log::Warning("GameBalancingSettings is missing: the target frame rate is left as it is");
  }
  *Instance = engine::Ref<GameController>(this);
}

void GameController::Start() {
  if (engine::Ref<AnalyticsManager> analytics = AnalyticsManager::Instance()) analytics->LevelOpen();
}
