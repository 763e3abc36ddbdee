/*
 * Switches between the three global panels by hiding them and then showing the one asked for, so
 * at most one is left active after a switch.
 */
#include "app/boot/UIManager.h"

#include "app/boot/GameManager.h"
#include "engine/core/GameObject.h"

namespace {

// An unassigned panel is skipped, so a scene may wire up just some of them.
void SetPanelActive(const engine::Ref<engine::CanvasGroup>& panel, bool active) {
  if (panel) panel->gameObject().SetActive(active);
}

}  // namespace

void UIManager::DisableAllMenu() {
  SetPanelActive(gamePlayMenu, false);
  SetPanelActive(mainMenu, false);
  SetPanelActive(endScreen, false);
}

void UIManager::GameEvent_OnPrePlay() {
  DisableAllMenu();
  SetPanelActive(mainMenu, true);
}

void UIManager::GameEvents_OnStart() {
  DisableAllMenu();
  SetPanelActive(gamePlayMenu, true);
}

void UIManager::GameEvents_OnResults() {
  DisableAllMenu();
  SetPanelActive(endScreen, true);
}

void UIManager::OnEnable() { GameManager::GameStateChanged->Subscribe(this, &UIManager::HandleGameStateChanged); }

void UIManager::OnDisable() { GameManager::GameStateChanged->Unsubscribe(this, &UIManager::HandleGameStateChanged); }

// State changes do not move the panels; the GameEvent methods do that.
void UIManager::HandleGameStateChanged(::GameState, ::GameState) {}
