/*
 * Carries a click on a menu button to the loading overlay through a shared static event, and the
 * overlay decides by destination which backend request must finish before the button's callbacks
 * run. Both sides are subscribed only while enabled. The overlay goes up first; then a branch
 * either starts a request and returns with it still up, or leaves the switch for the final hide.
 * The request callbacks hold a Ref to the overlay, since a reply can arrive after it is gone.
 */
#include "menus/MenuActionLoaderButton.h"

#include <memory>

#include "backend/Database.h"
#include "backend/GameDataManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

void MenuActionLoaderButton::Awake() { m_Button = GetComponent<engine::Button>(); }

void MenuActionLoaderButton::OnEnable() {
  if (*m_Button) (*m_Button)->onClick.Subscribe(this, &MenuActionLoaderButton::OnClick);
}

void MenuActionLoaderButton::OnDisable() {
  if (*m_Button) (*m_Button)->onClick.Unsubscribe(this, &MenuActionLoaderButton::OnClick);
}

void MenuActionLoaderButton::OnClick() { OnClickEvent->Invoke(m_Action, m_OnSuccess, m_OnFailed); }

void LoadingOverlayManager::OnEnable() {
  MenuActionLoaderButtonEvents::OnClickEvent->Subscribe(this, &LoadingOverlayManager::MenuActionLoaderButton_OnClickEvent);
}

void LoadingOverlayManager::OnDisable() {
  MenuActionLoaderButtonEvents::OnClickEvent->Unsubscribe(this,
                                                          &LoadingOverlayManager::MenuActionLoaderButton_OnClickEvent);
}

void LoadingOverlayManager::ShowLoadingScreen() {
  if (m_LoadingPanel) m_LoadingPanel->SetActive(true);
}

void LoadingOverlayManager::HideLoadingScreen() {
  if (m_LoadingPanel) m_LoadingPanel->SetActive(false);
}

void LoadingOverlayManager::MenuActionLoaderButton_OnClickEvent(MenuAction action, ActionCallback successCallback,
                                                                ActionCallback failCallback) {
  // Shown before the request starts, so that an answer delivered during the call still hides the
  // overlay last.
  ShowLoadingScreen();
  const engine::Ref<LoadingOverlayManager> self(this);
  switch (action) {
    case MenuAction::OpenRanks: {
      // Without the manager no request can be made: the overlay comes down again and neither
      // callback runs.
      if (!GameDataManager::IsInitialized()) break;
      GameDataManager::Instance()->GetLeaderboardData(
          "Kills", 0, [self, successCallback](const PlayFabPlayerStatistics::Entries&) {
            if (successCallback) successCallback();
            if (LoadingOverlayManager* m = self.TryGet()) m->HideLoadingScreen();
          });
      return;
    }
    case MenuAction::OpenMainMenu:
    case MenuAction::OpenWeapons:
    case MenuAction::OpenUtilities:
    case MenuAction::OpenHeroes:
    case MenuAction::OpenLootBox: {
      using Tarnvale::DataManagement::Database;
      // Each waiting click ends on the next inventory notice, whoever asked for it; other caches are no news.
      auto token = std::make_shared<int>(0);
      *token = Database::OnGlobalResultFetched->Subscribe(
          [self, token, successCallback, failCallback](const std::shared_ptr<Database>& data, bool success) {
            // A null result also fails this cast and leaves the click waiting.
            if (!std::dynamic_pointer_cast<Tarnvale::DataManagement::InventoryData>(data)) return;
            // The id is read through the shared token because the lambda is built before Subscribe
            // returns it.
            Database::OnGlobalResultFetched->Unsubscribe(*token);
            if (success) {
              if (successCallback) successCallback();
            } else if (failCallback) {
              failCallback();
            }
            if (LoadingOverlayManager* m = self.TryGet()) m->HideLoadingScreen();
          });
      // Requested after subscribing, so that an answer given during the call is not missed.
      if (GameDataManager::IsInitialized()) GameDataManager::Instance()->GetInventoryData();
      return;
    }
    case MenuAction::OpenSettings:
      break;
  }
  // Nothing to load (settings, or a destination this build does not know): the overlay blocks the menu, so it
  // must not stay up.
  HideLoadingScreen();
}
