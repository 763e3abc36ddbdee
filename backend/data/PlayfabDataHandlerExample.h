#pragma once

#include "backend/data/DataHandlerBase.h"

// The backend service as a data-client handler: the account data only.
class PlayfabDataHandlerExample : public DataHandlerBase {
  ENGINE_TYPE(PlayfabDataHandlerExample, "PlayfabDataHandlerExample", DataHandlerBase)

 public:
  PlayfabDataHandlerExample() = default;
  PlayfabDataHandlerExample(const PlayfabDataHandlerExample&) = default;

  std::string_view LOG_PREFIX() const override { return "PlayfabDataHandler - "; }

  // The signed-in player's id and the account's user name (empty when it has none).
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
