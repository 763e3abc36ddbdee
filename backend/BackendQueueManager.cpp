/*
 * Requests wait in a deque sorted by priority, and adding one starts nothing. RequistQueue sends
 * the head and listens for its owner's end; HandleRequistEnd stops listening and sends the next,
 * so one start can drain the queue as a chain. The named register in SetRequist and RemoveRequist
 * is separate from it.
 */
#include "backend/BackendQueueManager.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/loading/ProgressBarComponentBase.h"
#include "app/loading/ProgressBarController.h"
#include "engine/core/Log.h"

void BackendQueueManager::AddBackEndRequist(Action requist, engine::Ref<IQueueable> queueable, bool addToLoading,
                                            std::int32_t proiroty, std::string requistName) {
  BackEndQueueElement element{std::move(requist), std::move(queueable), proiroty, std::move(requistName)};
  if (addToLoading) {
    // Made now, so it hears the owner's next end announcement, whichever request that ends.
    auto entry = std::make_shared<ProgressBar_BackEndQueueOperation>(element, element.requistName);
    if (const engine::Ref<ProgressBarController> bar = ProgressBarController::Instance()) bar->AddProgresses({entry});
  }
  std::deque<BackEndQueueElement>& queue = *BackEndRequists;
  queue.push_back(std::move(element));
  // Stability keeps arrival order among equals: a new 1 added to 1, 1, 5 lands third, before the
  // 5.
  std::stable_sort(queue.begin(), queue.end(), [](const BackEndQueueElement& a, const BackEndQueueElement& b) {
    return a.proyority < b.proyority;
  });
}

void BackendQueueManager::RequistQueue() {
  std::deque<BackEndQueueElement>& queue = *BackEndRequists;
  while (!queue.empty()) {
    BackEndQueueElement element = std::move(queue.front());
    queue.pop_front();
    IQueueable* owner = element.queueable.TryGet();
    if (owner == nullptr) {
      // Nobody is left to end it, so it would hold up everything behind it.
      engine::Log::Warning("BackendQueueManager: " + element.requistName + " dropped, its owner is gone");
      continue;
    }
    // Copied, because the local is still used below and a request that ends at once can replace
    // this field.
    m_CurruntRequist = element;
    // Subscribed before the action runs, so an end announced inside the call itself is heard.
    owner->requesEnd().Subscribe(this, &BackendQueueManager::HandleRequistEnd);
    if (element.requist) element.requist();
    OnCurruntQueueElement->Invoke(element.requistName);
    return;
  }
}

void BackendQueueManager::HandleRequistEnd(engine::Ref<engine::Object> sender, EventArgs) {
  if (auto* owner = dynamic_cast<IQueueable*>(sender.TryGetObject())) {
    // Otherwise later ends of the same owner would each advance the queue again. A sender that is
    // no IQueueable still advances it.
    owner->requesEnd().Unsubscribe(this, &BackendQueueManager::HandleRequistEnd);
  }
  RequistQueue();
}

void BackendQueueManager::SetRequist(const std::string& requist) {
  Requist->push_back(requist);
  OnRequist->Invoke(requist);
}

void BackendQueueManager::RemoveRequist(const std::string& requist, bool) {
  std::vector<std::string>& names = *Requist;
  // Removes the first match only; duplicates of the name stay.
  if (auto it = std::find(names.begin(), names.end(), requist); it != names.end()) names.erase(it);
  OnFinsihRequist->Invoke(requist);
}
