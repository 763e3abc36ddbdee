#pragma once

#include "app/boot/GameState.h"
#include "engine/core/Event.h"
#include "engine/core/PerContext.h"
#include "engine/core/Scene.h"
#include "toolkit/singletons/MonoSingleton.h"

// A gameplay scene's manager: mirrors the game state for the scene, and loads the base scenes (no menu) when the
// game is started from a gameplay scene.
class PlayerManager : public MonoSingleton<PlayerManager> {
  ENGINE_TYPE(PlayerManager, "PlayerManager", MonoSingleton<PlayerManager>)

 public:
  PlayerManager() = default;
  PlayerManager(const PlayerManager&) = default;

  inline static engine::PerContext<engine::Event<::GameState, ::GameState>> GameStateChanged{
      engine::Event<::GameState, ::GameState>(engine::startsWithEmptyHandler)};

  ::GameState GameState() const { return _gameState; }
  void SetGameState(::GameState state);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void HandleSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
  void HandleGameStateChanged(::GameState newState, ::GameState oldState);

  ::GameState _gameState = ::GameState::Loading;
  ::GameState _oldState = ::GameState::Loading;
};
