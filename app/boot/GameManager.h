#pragma once

#include "app/boot/GameState.h"
#include "app/scenes/SceneType.h"
#include "engine/core/Event.h"
#include "engine/core/PerContext.h"
#include "toolkit/singletons/MonoSingleton.h"

// Owns the global game state, which follows the kind of scene the scene loader announces as active. Sets the frame
// rate and the time scale when it wakes.
class GameManager : public MonoSingleton<GameManager> {
  ENGINE_TYPE(GameManager, "GameManager", MonoSingleton<GameManager>)

 public:
  GameManager() = default;
  GameManager(const GameManager&) = default;

  // (new state, old state), raised only on a real change.
  inline static engine::PerContext<engine::Event<::GameState, ::GameState>> GameStateChanged{
      engine::Event<::GameState, ::GameState>(engine::startsWithEmptyHandler)};

  ::GameState GameState() const { return _gameState; }
  void SetGameState(::GameState state);
  ::GameState OldState() const { return _oldState; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  void OnAwake() override;

 private:
  void HandleActiveScene(::SceneType type);

  ::GameState _gameState = ::GameState::Loading;
  ::GameState _oldState = ::GameState::Loading;
};
