#pragma once

#include "app/boot/GameState.h"
#include "app/scenes/SceneType.h"
#include "engine/core/Event.h"
#include "engine/core/PerContext.h"
#include "engine/core/Scene.h"
#include "toolkit/singletons/MonoSingleton.h"

// The main-menu scene's manager: mirrors the game state for the menu, makes sure the base scenes are there when
// the game starts from the menu, and sends the main-menu analytics.
class MainMenuManager : public MonoSingleton<MainMenuManager> {
  ENGINE_TYPE(MainMenuManager, "MainMenuManager", MonoSingleton<MainMenuManager>)

 public:
  MainMenuManager() = default;
  MainMenuManager(const MainMenuManager&) = default;

  inline static engine::PerContext<engine::Event<::GameState, ::GameState>> GameStateChanged{
      engine::Event<::GameState, ::GameState>(engine::startsWithEmptyHandler)};

  ::GameState GameState() const { return _gameState; }
  void SetGameState(::GameState state);

  // False only when neither weapon slot of the save record holds an id.
  static bool CheckCanWeMatchMaking();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void HandleSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
  void HandleGameStateChanged(::GameState newState, ::GameState oldState);
  void HandleLoaderSceneLoaded(::SceneType type, engine::Scene scene);

  ::GameState _gameState = ::GameState::Loading;
  ::GameState _oldState = ::GameState::Loading;
};
