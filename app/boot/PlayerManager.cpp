/*
 * Gives a gameplay scene its own copy of the game state and asks the loader for the scenes it
 * depends on. GameManager's changes arrive while this object is enabled and are passed on through
 * its own event.
 */
#include "app/boot/PlayerManager.h"

#include "app/boot/GameManager.h"
#include "app/scenes/ScenesLoaderManager.h"
#include "engine/core/SceneManager.h"

void PlayerManager::SetGameState(::GameState state) {
  if (state == _gameState) return;
  _oldState = _gameState;
  _gameState = state;
  GameStateChanged->Invoke(state, _oldState);
}

void PlayerManager::OnEnable() {
  engine::SceneManager::sceneLoaded().Subscribe(this, &PlayerManager::HandleSceneLoaded);
  GameManager::GameStateChanged->Subscribe(this, &PlayerManager::HandleGameStateChanged);
}

void PlayerManager::OnDisable() {
  engine::SceneManager::sceneLoaded().Unsubscribe(this, &PlayerManager::HandleSceneLoaded);
  GameManager::GameStateChanged->Unsubscribe(this, &PlayerManager::HandleGameStateChanged);
}

// Uses the loader's gameplay entry point, unlike MainMenuManager and GameManager, which call
// FirstLoadForTheScenes.
void PlayerManager::Start() { ScenesLoaderManager::Instance()->LoadFromGamePlaye(); }

void PlayerManager::HandleSceneLoaded(engine::Scene scene, engine::LoadSceneMode) {
  ScenesLoaderManager::Instance()->SetGamePlaySceneLoaded(scene.buildIndex());
}

void PlayerManager::HandleGameStateChanged(::GameState newState, ::GameState) { SetGameState(newState); }
