/*
 * Shows panels one at a time in the order they were added. AddQueue listens for the panel's exit
 * and shows it at once if nothing is up; otherwise it waits in the deque. A panel ends its turn
 * through its own ExitQueue, whose event leads to Panel_OnExitQueue, which frees the current slot
 * and shows the next. The shown panel is no longer in the deque, so both must be empty before the
 * end is announced.
 */
#include "menus/PanelQueueManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

void PanelQueueBase::EnterQueue() {
  if (CanvasGroup) {
    CanvasGroup->interactable = true;
    CanvasGroup->blocksRaycasts = true;
    CanvasGroup->alpha = 1.0f;
    if (SetActiveStateOnQueue && !gameObject().activeSelf()) gameObject().SetActive(true);
  }
  OnEnterQueue.Invoke();
  IsCurrentlyQueued = true;
}

void PanelQueueBase::ExitQueue() {
  if (CanvasGroup) {
    CanvasGroup->interactable = false;
    CanvasGroup->blocksRaycasts = false;
    CanvasGroup->alpha = 0.0f;
    if (SetActiveStateOnQueue && gameObject().activeSelf()) gameObject().SetActive(false);
  }
  OnExitQueue.Invoke();
  IsCurrentlyQueued = false;
}

void PanelQueueAnimatedBase::EnterQueue() {
  PanelQueueBase::EnterQueue();
  StartAnimation();
}

void PanelQueueAnimatedBase::BUTTON_Interact() {
  if (*PanelState == State::Animating) CompleteAnimation();
  ExitQueue();
}

void PanelQueueManager::AddQueue(const engine::Ref<PanelQueueBase>& panel) {
  if (!panel) return;
  if (!*m_CurrentQueuedPanel) OnQueueStart.Invoke();
  // With two subscriptions, one exit of a panel queued twice would end both turns: the first
  // answer shows it again and the second ends that turn too.
  const bool subscribed = std::any_of(exitTokens_->begin(), exitTokens_->end(),
                                      [&](const auto& entry) { return entry.first == panel; });
  if (!subscribed) {
    const engine::Ref<PanelQueueBase> sender = panel;
    const int token = panel->OnExitQueue.Subscribe(LifeToken(), [this, sender] { Panel_OnExitQueue(sender); });
    exitTokens_->emplace_back(panel, token);
  }
  PanelsQueue->push_back(panel);
  TryDequeueFirstPanel();
}

void PanelQueueManager::TryDequeueFirstPanel() {
  if (*m_CurrentQueuedPanel) return;
  while (!PanelsQueue->empty()) {
    engine::Ref<PanelQueueBase> next = PanelsQueue->front();
    PanelsQueue->pop_front();
    // AddQueue takes no empty reference, so an empty one here is a panel that went away while
    // waiting.
    if (!next) continue;
    // Set before EnterQueue, so that a panel leaving during its own entry is recognised as the
    // current one.
    m_CurrentQueuedPanel = next;
    next->EnterQueue();
    OnPanelQueued.Invoke(next);
    return;
  }
}

bool PanelQueueManager::IsWaiting(const engine::Ref<PanelQueueBase>& panel) const {
  return std::find(PanelsQueue->begin(), PanelsQueue->end(), panel) != PanelsQueue->end();
}

void PanelQueueManager::Panel_OnExitQueue(const engine::Ref<PanelQueueBase>& sender) {
  if (!*m_CurrentQueuedPanel || !(sender == *m_CurrentQueuedPanel)) return;
  // A panel with another turn waiting keeps its subscription for that turn.
  if (!IsWaiting(sender)) {
    auto it = std::find_if(exitTokens_->begin(), exitTokens_->end(),
                           [&](const auto& entry) { return entry.first == sender; });
    if (it != exitTokens_->end()) {
      if (sender) sender->OnExitQueue.Unsubscribe(it->second);
      exitTokens_->erase(it);
    }
  }
  m_CurrentQueuedPanel = engine::Ref<PanelQueueBase>();
  TryDequeueFirstPanel();
  TryCheckQueueEnd();
}

void PanelQueueManager::TryCheckQueueEnd() {
  if (!*m_CurrentQueuedPanel && PanelsQueue->empty()) OnQueueEnd.Invoke();
}
