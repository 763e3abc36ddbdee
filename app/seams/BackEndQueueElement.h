#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/seams/IQueueable.h"
#include "engine/core/Ref.h"

// One queued backend request: what to send, the owner whose end announcement closes it, and its priority.
struct BackEndQueueElement {
  std::function<void()> requist;
  engine::Ref<IQueueable> queueable;
  // Lower runs first.
  std::int32_t proyority = 0;
  // The owner's method that `requist` runs ("GetTitleData"): the loading-bar entry's id and the queue's log.
  std::string requistName{};
};
