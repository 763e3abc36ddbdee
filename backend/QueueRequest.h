#pragma once

#include <string>

#include "app/seams/IQueueable.h"
#include "backend/BackendQueueManager.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

// Queues one of a backend manager's own requests, named after the method it runs. Sends nothing: whoever starts
// the queue does. A manager that is gone by its turn is skipped by the queue.
template<class Owner>
void QueueRequest(Owner* owner, void (Owner::*request)(), const std::string& name, int priority, bool addToLoading) {
  const engine::Ref<BackendQueueManager> queue = BackendQueueManager::Instance();
  if (!queue) {
    engine::Log::Error(std::string(Owner::StaticTypeName()) + ": there is no BackendQueueManager for " + name);
    return;
  }
  const engine::Ref<Owner> self(owner);
  queue->AddBackEndRequist(
      [self, request] {
        if (Owner* o = self.TryGet()) (o->*request)();
      },
      engine::Ref<IQueueable>(owner), addToLoading, priority, name);
}
