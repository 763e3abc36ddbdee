#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/seams/BackEndQueueElement.h"
#include "app/seams/IQueueable.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Object.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/MonoSingleton.h"

// The start-up loads and the cloud functions go to the backend through this queue, in priority order, and each
// can show on the loading bar. A request is sent when the request before it ends (its owner's requesEnd) or when
// someone asks the queue to start; it does not wait for a request in flight, and it keeps no time-out: every owner
// ends every request it sends.
class BackendQueueManager : public MonoSingleton<BackendQueueManager> {
  ENGINE_TYPE(BackendQueueManager, "BackendQueueManager", MonoSingleton<BackendQueueManager>)

 public:
  using Action = std::function<void()>;

  BackendQueueManager() = default;
  BackendQueueManager(const BackendQueueManager&) = default;

  // The name of each request as it is sent.
  inline static engine::PerContext<engine::Event<std::string>> OnCurruntQueueElement{
      engine::Event<std::string>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<std::string>> OnRequist{
      engine::Event<std::string>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<std::string>> OnFinsihRequist{
      engine::Event<std::string>(engine::startsWithEmptyHandler)};

  // Waiting requests, lowest priority value first, equal ones in the order they came.
  engine::NonSerialized<std::deque<BackEndQueueElement>> BackEndRequists;
  // The request sent last.
  engine::NonSerialized<BackEndQueueElement> m_CurruntRequist;
  engine::NonSerialized<std::vector<std::string>> Requist;

  // Queues one request and sends nothing. With `addToLoading` the loading bar gets an entry for it, named
  // `requistName`, which completes at the owner's next end announcement.
  void AddBackEndRequist(Action requist, engine::Ref<IQueueable> queueable, bool addToLoading, std::int32_t proiroty,
                         std::string requistName);
  // Sends the head of the queue, if any.
  void RequistQueue();
  void HandleRequistEnd(engine::Ref<engine::Object> sender, EventArgs e);

  // A register of named requests; nothing sends through it.
  void SetRequist(const std::string& requist);
  // Raises OnFinsihRequist whether or not the register held the name; `failed` is not used.
  void RemoveRequist(const std::string& requist, bool failed);
};
