/*
 * Picks one data handler from the scene's list and passes requests to it. Awake publishes the log
 * switch and, if set to do so, runs Initialize, which stores the chosen handler. Each request then
 * goes through Handler, which either returns that handler or reports the failure, so a request
 * made before Initialize fails at once.
 */
#include "backend/data/DataManager.h"

#include <utility>

#include "engine/core/Log.h"

void DataManager::Awake() {
  SingletonBehaviour::Awake();
  // Handlers read the shared switch, not this member, so it is copied before anything can log.
  // Later changes to the member have no effect on it.
  EnableLogs = m_EnableLogs;
  if (m_AutoInitialize) Initialize();
}

void DataManager::Initialize() {
  if (*Initialized) return;
  const engine::Ref<DataManager> self = Instance();
  if (!self) return;
  // Set after the instance check, so a call made without an instance can be repeated later. Set
  // before the index check, so a bad index is logged once and not tried again.
  Initialized = true;
  const int index = self->DataHandlerController.index;
  // With two controllers, 0 and 1 pass, while -1 and 2 are logged and leave no handler in use.
  if (index < 0 || index >= static_cast<int>(self->Controllers.size())) {
    engine::Log::Error("DataManager: there is no handler at " + std::to_string(index));
    return;
  }
  self->DataHandler = engine::Ref<IDataClientHandler>(self->Controllers[static_cast<std::size_t>(index)]);
}

// Returns null after telling the failure callback, if there is one; callers then have nothing more
// to report.
IDataClientHandler* DataManager::Handler(const IDataClientHandler::Failure& onFailure) {
  IDataClientHandler* handler = DataHandler->TryGet();
  if (handler == nullptr && onFailure) onFailure(DataError{"DataManager has no data handler"});
  return handler;
}

void DataManager::GetAccountData(const GetAccountDataRequest& request,
                                 IDataClientHandler::Success<GetAccountDataResult> onSuccess,
                                 IDataClientHandler::Failure onFailure) {
  // Handler takes the failure callback by reference and the move comes after it, so the callback
  // is still whole whichever path uses it. The four requests below keep the same order.
  if (IDataClientHandler* h = Handler(onFailure)) {
    h->GetAccountData(request, std::move(onSuccess), std::move(onFailure));
  }
}

void DataManager::GetPlayerStatistics(const GetPlayerStatisticsRequest& request,
                                      IDataClientHandler::Success<GetPlayerStatisticsResult> onSuccess,
                                      IDataClientHandler::Failure onFailure) {
  if (IDataClientHandler* h = Handler(onFailure)) {
    h->GetPlayerStatistics(request, std::move(onSuccess), std::move(onFailure));
  }
}

void DataManager::GetCatalogueItems(const GetCatalogItemsRequest& request,
                                    IDataClientHandler::Success<GetCatalogItemsResult> onSuccess,
                                    IDataClientHandler::Failure onFailure) {
  if (IDataClientHandler* h = Handler(onFailure)) {
    h->GetCatalogueItems(request, std::move(onSuccess), std::move(onFailure));
  }
}

void DataManager::ConsumeItem(const ConsumeItemRequest& request,
                              IDataClientHandler::Success<ConsumeItemResult> onSuccess,
                              IDataClientHandler::Failure onFailure) {
  if (IDataClientHandler* h = Handler(onFailure)) h->ConsumeItem(request, std::move(onSuccess), std::move(onFailure));
}

void DataManager::PurchaseItem(const PurchaseItemRequest& request,
                               IDataClientHandler::Success<PurchaseItemResult> onSuccess,
                               IDataClientHandler::Failure onFailure) {
  if (IDataClientHandler* h = Handler(onFailure)) h->PurchaseItem(request, std::move(onSuccess), std::move(onFailure));
}
