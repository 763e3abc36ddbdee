/*
 * Offers the backend's data requests in a form where each answer comes through a success or a
 * failure callback, since the five request methods return nothing themselves.
 */
#pragma once

#include "backend/data/DataHandlerBase.h"

// A handler that only logs. Its account request reports to neither callback.
class ScriptableDataHandler : public DataHandlerBase {
  ENGINE_TYPE(ScriptableDataHandler, "ScriptableDataHandler", DataHandlerBase)

 public:
  ScriptableDataHandler() = default;
  ScriptableDataHandler(const ScriptableDataHandler&) = default;

  std::string_view LOG_PREFIX() const override { return "ScriptableDataHandler - "; }

  // Don't put a step that must happen behind this request. Neither callback runs, so whatever
  // waits for the account data would wait for good, with no failure to end the wait.
  void GetAccountData(const GetAccountDataRequest& request, Success<GetAccountDataResult> onSuccess,
                      Failure onFailure) override;
  void GetPlayerStatistics(const GetPlayerStatisticsRequest& request, Success<GetPlayerStatisticsResult> onSuccess,
                           Failure onFailure) override;
  void GetCatalogueItems(const GetCatalogItemsRequest& request, Success<GetCatalogItemsResult> onSuccess,
                         Failure onFailure) override;
  void ConsumeItem(const ConsumeItemRequest& request, Success<ConsumeItemResult> onSuccess, Failure onFailure) override;
  void PurchaseItem(const PurchaseItemRequest& request, Success<PurchaseItemResult> onSuccess,
                    Failure onFailure) override;
};
