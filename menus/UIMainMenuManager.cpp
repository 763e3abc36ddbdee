/*
 * Switches the menu scene between lobby and matchmaking in response to four static events,
 * listened to only while this component is enabled. Entering the main menu state shows no panel by
 * itself: it feeds the loading bar and starts the data queue, and the lobby appears once the bar
 * reports completion. A start click swaps to matchmaking if the loadout check passes, and the home
 * button swaps back.
 */
#include "menus/UIMainMenuManager.h"

#include <memory>
#include <vector>

#include "app/boot/MainMenuManager.h"
#include "app/loading/ProgressBarController.h"
#include "app/seams/MenuEvents.h"
#include "backend/CommonDataManager.h"

void UIMainMenuManager::OnEnable() {
  ProgressBarController::OnloadingCompleteAction->Subscribe(this, &UIMainMenuManager::HandleLoadingComplete);
  MainMenuManager::GameStateChanged->Subscribe(this, &UIMainMenuManager::MainMenuManager_GameStateChanged);
  MatchMakingHomeButtonEvents::OnMatchMakingHomeButtonClicked->Subscribe(
      this, &UIMainMenuManager::HandleReturnFromMatchMaking);
  UIEvents::Menu_StartMatchButton->Subscribe(this, &UIMainMenuManager::HandleMatchStart);
}

// Must mirror OnEnable pair for pair, with the same object and method; a subscription left behind
// would let a disabled menu keep switching panels.
void UIMainMenuManager::OnDisable() {
  ProgressBarController::OnloadingCompleteAction->Unsubscribe(this, &UIMainMenuManager::HandleLoadingComplete);
  MainMenuManager::GameStateChanged->Unsubscribe(this, &UIMainMenuManager::MainMenuManager_GameStateChanged);
  MatchMakingHomeButtonEvents::OnMatchMakingHomeButtonClicked->Unsubscribe(
      this, &UIMainMenuManager::HandleReturnFromMatchMaking);
  UIEvents::Menu_StartMatchButton->Unsubscribe(this, &UIMainMenuManager::HandleMatchStart);
}

void UIMainMenuManager::HandleMainMenuState() {
  // Built afresh on each call, so a later return to the menu does not reuse sources that have
  // already run.
  const std::vector<ProgressBarController::Source> sources{
      std::make_shared<ProgressBar_FakeTimer>(kMenuLoadingSeconds), std::make_shared<ProgressBar_RandomSummation>()};
  if (ProgressBarController::IsInitialized()) ProgressBarController::Instance()->AddProgresses(sources);
  if (CommonDataManager::IsInitialized()) CommonDataManager::Instance()->StartQueueSequance();
}

void UIMainMenuManager::MainMenuManager_GameStateChanged(GameState newState, GameState) {
  // The old state is ignored, so arriving from any state reloads.
  if (newState == GameState::MainMenu) HandleMainMenuState();
}

void UIMainMenuManager::HandleOpenMainMenu() {
  EnableLobby(true);
  EnableMatchMaking(false);
}

void UIMainMenuManager::HandleLoadingComplete() { HandleOpenMainMenu(); }

void UIMainMenuManager::HandleReturnFromMatchMaking() { HandleOpenMainMenu(); }

void UIMainMenuManager::HandleMatchStart() {
  // The matchmaking manager makes the same test on the same click; both must agree.
  if (!CheckCanWeMatchMaking()) {
    // Without a controller the refusal is silent, but the lobby still stays up.
    if (PopupController) PopupController->Initialize(NoWeaponsSelectedEquippedPopup);
    return;
  }
  EnableLobby(false);
  EnableMatchMaking(true);
}

bool UIMainMenuManager::CheckCanWeMatchMaking() const { return MainMenuManager::CheckCanWeMatchMaking(); }

void UIMainMenuManager::EnableLobby(bool value) {
  // An unassigned panel is skipped, so the other one still switches.
  if (mainMenu) mainMenu->SetActive(value);
}

void UIMainMenuManager::EnableMatchMaking(bool value) {
  if (matchMakingPnale) matchMakingPnale->SetActive(value);
}
