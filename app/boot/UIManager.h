#pragma once

#include "app/boot/GameState.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "toolkit/singletons/MonoSingleton.h"

// The three global menu panels. Their operations are for scene wiring; no code calls them.
class UIManager : public MonoSingleton<UIManager> {
  ENGINE_TYPE(UIManager, "UIManager", MonoSingleton<UIManager>)

 public:
  UIManager() = default;
  UIManager(const UIManager&) = default;

  engine::Ref<engine::CanvasGroup> gamePlayMenu;
  engine::Ref<engine::CanvasGroup> mainMenu;
  engine::Ref<engine::CanvasGroup> endScreen;

  void DisableAllMenu();
  void GameEvent_OnPrePlay();
  void GameEvents_OnStart();
  void GameEvents_OnResults();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleGameStateChanged(::GameState newState, ::GameState oldState);
};
