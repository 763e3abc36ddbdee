/*
 * Lets popups through one at a time by priority. Requests are stored as callbacks, and HandlePopUp
 * runs the next one only when no popup is open and no loading is under way. It is called after new
 * requests, when a popup closes and when loading completes, so a request that had to wait is taken
 * up then. The open flag is set just before a callback runs and cleared by the popup's closed
 * event, so a callback is expected to open a popup that will close through ClosePanel.
 */
#include "menus/PopupManager.h"

#include <algorithm>

#include "app/loading/ProgressBarController.h"
#include "app/save/SaveDataManager.h"
#include "backend/CommonDataManager.h"
#include "engine/ui/Text.h"

void PopupManager::OnAwake() { M_PopupQueue = std::make_shared<Queue>(0); }

void PopupManager::Start() {
  if (!*M_PopupQueue) M_PopupQueue = std::make_shared<Queue>(0);
}

void PopupManager::OnEnable() {
  CommonDataManager::OnTitleNewsHere->Subscribe(this, &PopupManager::HandleNewsHere);
  CommonDataManager::OnDisplayNameEmpty->Subscribe(this, &PopupManager::HandlePlayerNameEmpty);
  ModularPopupPanelController::OnPopupClosed->Subscribe(this, &PopupManager::ModularPopupPanelController_OnPopupClosed);
  ProgressBarController::OnloadingCompleteAction->Subscribe(this, &PopupManager::HandlePopUp);
}

void PopupManager::OnDisable() {
  CommonDataManager::OnTitleNewsHere->Unsubscribe(this, &PopupManager::HandleNewsHere);
  CommonDataManager::OnDisplayNameEmpty->Unsubscribe(this, &PopupManager::HandlePlayerNameEmpty);
  ModularPopupPanelController::OnPopupClosed->Unsubscribe(this,
                                                          &PopupManager::ModularPopupPanelController_OnPopupClosed);
  ProgressBarController::OnloadingCompleteAction->Unsubscribe(this, &PopupManager::HandlePopUp);
}

void PopupManager::AddPopup(ShowAction showCallback, ShowAction, int priority) {
  InsertToQueue(std::move(showCallback), priority);
  HandlePopUp();
}

void PopupManager::InsertToQueue(ShowAction callback, int priority) {
  // Creates the queue here too, so that a request arriving before OnAwake is kept.
  if (!*M_PopupQueue) M_PopupQueue = std::make_shared<Queue>(0);
  (*M_PopupQueue)->Insert(std::move(callback), priority);
}

void PopupManager::HandlePopUp() {
  if (*enabeledPopup || !*M_PopupQueue || (*M_PopupQueue)->Count() == 0) return;
  // Nothing opens under the loading bar: its completion asks again.
  if (ProgressBarController::IsInitialized()) {
    const ProgressBarController& bar = *ProgressBarController::Instance();
    // At a progress of 0.6 the popup waits; at 1.0, or with no progresses listed, it goes ahead.
    // The negated comparison also makes a NaN progress wait.
    if (!bar.Progresses().empty() && !(bar.Progress() >= 1.0f)) return;
  }
  // Set before the callback runs, so that a request added while this popup opens stays queued and
  // does not replace it.
  enabeledPopup = true;
  ShowAction show = (*M_PopupQueue)->Pop();
  if (show) show();
}

void PopupManager::ModularPopupPanelController_OnPopupClosed() {
  // The flag must drop first, or HandlePopUp would return at its first test.
  enabeledPopup = false;
  HandlePopUp();
}

void PopupManager::ShowDisplayNamePopUp() {
  const engine::Ref<PopupManager> self(this);
  InsertToQueue(
      [self] {
        // The layout is read when the popup opens, but its priority when it is queued.
        if (PopupManager* m = self.TryGet()) m->m_PopupController->Initialize(m->DisplayName);
      },
      DisplayName->proiority);
  HandlePopUp();
}

void PopupManager::ShowNewsTitlePopUp() {
  const engine::Ref<PopupManager> self(this);
  InsertToQueue(
      [self] {
        if (PopupManager* m = self.TryGet()) m->m_PopupController->Initialize(m->NewsTitle);
      },
      NewsTitle->proiority);
  HandlePopUp();
}

void PopupManager::HandleNewsHere(const std::vector<services::backend::TitleNewsItem>& items) {
  const std::vector<std::string>& seen = SaveDataManager::SaveData().TitleNewsIds;
  const engine::Ref<PopupManager> self(this);
  for (const services::backend::TitleNewsItem& item : items) {
    if (std::find(seen.begin(), seen.end(), item.NewsId) != seen.end()) continue;
    // The lambda keeps its own copy of the item, since the popup may open long after this call's
    // list is gone.
    InsertToQueue(
        [self, item] {
          if (PopupManager* m = self.TryGet()) m->ShowNews(item);
        },
        NewsTitle->proiority);
  }
  HandlePopUp();
}

void PopupManager::ShowNews(const services::backend::TitleNewsItem& item) {
  // Must come first: it replaces the modules whose texts are filled below. Listeners of
  // OnPopupInitialized therefore run before the item's texts are in place.
  m_PopupController->Initialize(NewsTitle);
  if (*m_PopupController->SpawnedContextPanel) {
    if (engine::Ref<engine::Text> body = (*m_PopupController->SpawnedContextPanel)->GetComponentInChildren<engine::Text>()) {
      body->text = item.Body;
    }
  }
  if (*m_PopupController->SpawnedTitlePanel) {
    if (engine::Ref<engine::Text> title = (*m_PopupController->SpawnedTitlePanel)->GetComponentInChildren<engine::Text>()) {
      title->text = item.Title;
    }
  }
  // Seen when shown: a queued item that never showed comes again with the next list.
  SaveDataManager::SaveData().TitleNewsIds.push_back(item.NewsId);
}

void PopupManager::HandlePlayerNameEmpty() {
  if (!*showSetPlayerNamePopup) return;
  // Lowered at the first notice, so that further ones do not queue the prompt again.
  showSetPlayerNamePopup = false;
  ShowDisplayNamePopUp();
}
