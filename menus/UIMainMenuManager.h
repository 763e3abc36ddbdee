#pragma once

#include "app/boot/GameState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "menus/ModularPopupPanelController.h"

// Which of the menu scene's two top-level panels shows: the main menu, or matchmaking once a start is accepted.
class UIMainMenuManager : public engine::Behaviour {
  ENGINE_TYPE(UIMainMenuManager, "UIMainMenuManager", engine::Behaviour)

 public:
  // The menu's loading bar lasts at least this long on every entry to the main menu.
  static constexpr float kMenuLoadingSeconds = 4.0f;

  UIMainMenuManager() = default;
  UIMainMenuManager(const UIMainMenuManager&) = default;

  engine::Ref<ModularPopupPanelController> PopupController;
  engine::Ref<ModularPopupPanelPrefabsHolderScriptable> NoWeaponsSelectedEquippedPopup;
  engine::Ref<engine::GameObject> mainMenu;
  engine::Ref<engine::GameObject> matchMakingPnale;

  void HandleMainMenuState();
  void MainMenuManager_GameStateChanged(GameState newState, GameState oldState);
  void HandleOpenMainMenu();
  void HandleLoadingComplete();
  void HandleReturnFromMatchMaking();
  void HandleMatchStart();
  bool CheckCanWeMatchMaking() const;
  void EnableLobby(bool value);
  void EnableMatchMaking(bool value);

  void OnEnable() override;
  void OnDisable() override;
};
