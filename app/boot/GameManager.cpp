/*
 * Drives the global game state from the scene loader's announcements. While enabled,
 * HandleActiveScene maps the active scene's type to a state, and SetGameState stores it and tells
 * the listeners, such as the menu and player managers.
 */
#include "app/boot/GameManager.h"

#include "app/scenes/ScenesLoaderManager.h"
#include "app/settings/GameBalancingSettings.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

void GameManager::OnAwake() {
  // A build without the balancing asset keeps the engine's frame rate instead of failing the whole start-up.
  if (engine::Ref<GameBalancingSettings> balancing = GameBalancingSettings::Instance()) {
    engine::Application::SetTargetFrameRate(balancing->TargetFrameRate);
  } else {
    engine::Log::Warning("GameBalancingSettings is missing: the target frame rate is left as it is");
  }
  engine::Time::SetTimeScale(1.0f);
}

void GameManager::Start() { ScenesLoaderManager::Instance()->FirstLoadForTheScenes(); }

void GameManager::OnEnable() { ScenesLoaderManager::OnActiveScene->Subscribe(this, &GameManager::HandleActiveScene); }

void GameManager::OnDisable() {
  ScenesLoaderManager::OnActiveScene->Unsubscribe(this, &GameManager::HandleActiveScene);
}

void GameManager::HandleActiveScene(::SceneType type) {
  // Boot, core and other scenes leave the state as it was, so it stays Loading until a menu or
  // gameplay scene becomes active.
  switch (type) {
    case ::SceneType::UI:
      SetGameState(::GameState::MainMenu);
      break;
    case ::SceneType::GamePlay:
      SetGameState(::GameState::GamePlay);
      break;
    case ::SceneType::Boot:
    case ::SceneType::Core:
    case ::SceneType::Other:
      break;
  }
}

void GameManager::SetGameState(::GameState state) {
  // Both fields are updated before the event goes out, so a handler that reads GameState or
  // OldState sees the same pair it was passed.
  if (state == _gameState) return;
  _oldState = _gameState;
  _gameState = state;
  GameStateChanged->Invoke(state, _oldState);
}
