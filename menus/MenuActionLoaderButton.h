#pragma once

#include "app/seams/MenuEvents.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/SingletonBehaviour.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

// A menu button whose screen needs backend data first: its click names the destination and hands over the
// button's success and failure events; the loading overlay does the rest.
class MenuActionLoaderButton : public engine::Behaviour, public MenuActionLoaderButtonEvents {
  ENGINE_TYPE(MenuActionLoaderButton, "MenuActionLoaderButton", engine::Behaviour)

 public:
  MenuActionLoaderButton() = default;
  MenuActionLoaderButton(const MenuActionLoaderButton&) = default;

  MenuAction m_Action = MenuAction::OpenMainMenu;
  // Either may be unset.
  ActionCallback m_OnSuccess;
  ActionCallback m_OnFailed;
  engine::NonSerialized<engine::Ref<engine::Button>> m_Button;

  void OnClick();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

// Covers the menu while a screen's data loads, then opens the screen through the clicked button's events.
class LoadingOverlayManager : public IO::Quorbit::Library::Singleton::SingletonBehaviour<LoadingOverlayManager> {
  ENGINE_TYPE(LoadingOverlayManager, "LoadingOverlayManager",
              IO::Quorbit::Library::Singleton::SingletonBehaviour<LoadingOverlayManager>)

 public:
  using MenuAction = MenuActionLoaderButtonEvents::MenuAction;
  using ActionCallback = MenuActionLoaderButtonEvents::ActionCallback;

  LoadingOverlayManager() = default;
  LoadingOverlayManager(const LoadingOverlayManager&) = default;

  engine::Ref<engine::GameObject> m_LoadingPanel;

  void ShowLoadingScreen();
  void HideLoadingScreen();
  void MenuActionLoaderButton_OnClickEvent(MenuAction action, ActionCallback successCallback,
                                           ActionCallback failCallback);

  void OnEnable() override;
  void OnDisable() override;
};
