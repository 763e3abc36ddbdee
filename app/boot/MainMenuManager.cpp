/*
 * Runs the main menu's start-up and passes the global game state on to the menu. GameManager's
 * changes come in through HandleGameStateChanged and go out again through this class's own event.
 * Start requests the base scenes, sets the analytics dimensions and reports the opening, while
 * scenes loaded by the engine are passed to the scene loader by build index.
 */
#include "app/boot/MainMenuManager.h"

#include "app/analytics/AnalyticsManager.h"
#include "app/boot/GameManager.h"
#include "app/save/SaveDataManager.h"
#include "app/scenes/ScenesLoaderManager.h"
#include "app/statistics/StatisticsManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

void MainMenuManager::SetGameState(::GameState state) {
  // A repeated state raises no event, so menu listeners hear real changes alone.
  if (state == _gameState) return;
  _oldState = _gameState;
  _gameState = state;
  GameStateChanged->Invoke(state, _oldState);
}

bool MainMenuManager::CheckCanWeMatchMaking() {
  const SaveData& save = SaveDataManager::SaveData();
  const auto filled = [](const InventoryItemID& id) { return !id.IsEmpty(); };
  return filled(save.Item1ID()) || filled(save.Item2ID());
}

void MainMenuManager::OnEnable() {
  engine::SceneManager::sceneLoaded().Subscribe(this, &MainMenuManager::HandleSceneLoaded);
  GameManager::GameStateChanged->Subscribe(this, &MainMenuManager::HandleGameStateChanged);
  ScenesLoaderManager::SceneLoaded->Subscribe(this, &MainMenuManager::HandleLoaderSceneLoaded);
}

void MainMenuManager::OnDisable() {
  engine::SceneManager::sceneLoaded().Unsubscribe(this, &MainMenuManager::HandleSceneLoaded);
  GameManager::GameStateChanged->Unsubscribe(this, &MainMenuManager::HandleGameStateChanged);
  ScenesLoaderManager::SceneLoaded->Unsubscribe(this, &MainMenuManager::HandleLoaderSceneLoaded);
}

void MainMenuManager::Start() {
  ScenesLoaderManager::Instance()->FirstLoadForTheScenes();
  engine::Ref<AnalyticsManager> analytics = AnalyticsManager::Instance();
  if (analytics) {
    analytics->GamePlayDimension();
    analytics->GameLevelDimension();
  }
  engine::Ref<StatisticsManager> statistics = StatisticsManager::Instance();
  if (!statistics) {
    engine::Log::Warning("No StatisticsManager: the main-menu opening is not reported");
    return;
  }
  // The stored flag means "already opened": false on the first visit gives FirstOpenMainMenu, true
  // on a return gives BackToMainMenu.
  const bool firstOpen = !statistics->MainMenuFirstOpen();
  // Set before the analytics check, so an opening without analytics still counts as the first.
  statistics->SetMainMenuFirstOpen(true);
  if (!analytics) return;
  if (firstOpen) {
    analytics->FirstOpenMainMenu();
  } else {
    analytics->BackToMainMenu();
  }
}

void MainMenuManager::HandleSceneLoaded(engine::Scene scene, engine::LoadSceneMode) {
  ScenesLoaderManager::Instance()->SetGamePlaySceneLoaded(scene.buildIndex());
}

void MainMenuManager::HandleGameStateChanged(::GameState newState, ::GameState) { SetGameState(newState); }

void MainMenuManager::HandleLoaderSceneLoaded(::SceneType, engine::Scene) {}
