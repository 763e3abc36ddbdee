/*
 * Declares the contract between the data manager and its handlers: five operations, each taking a
 * request and a success and a failure callback.
 */
#pragma once

#include <functional>

#include "backend/data/DataModels.h"

// One interchangeable source of the data-client requests. Each operation reports to one of its two callbacks.
class IDataClientHandler {
 public:
  template<class Result>
  using Success = std::function<void(const Result&)>;
  using Failure = std::function<void(const DataError&)>;

  // Lets a handler be destroyed through a pointer to this interface.
  virtual ~IDataClientHandler() = default;

  // The request is a reference that may end with the call, so a handler answering later must copy
  // what it needs. The callbacks come by value and can be kept.
  virtual void GetAccountData(const GetAccountDataRequest& request, Success<GetAccountDataResult> onSuccess,
                              Failure onFailure) = 0;
  virtual void GetPlayerStatistics(const GetPlayerStatisticsRequest& request,
                                   Success<GetPlayerStatisticsResult> onSuccess, Failure onFailure) = 0;
  virtual void GetCatalogueItems(const GetCatalogItemsRequest& request, Success<GetCatalogItemsResult> onSuccess,
                                 Failure onFailure) = 0;
  virtual void ConsumeItem(const ConsumeItemRequest& request, Success<ConsumeItemResult> onSuccess,
                           Failure onFailure) = 0;
  virtual void PurchaseItem(const PurchaseItemRequest& request, Success<PurchaseItemResult> onSuccess,
                            Failure onFailure) = 0;
};
