/*
 * Answers account requests by asking the backend service and translating its reply into the
 * neutral records. The other four operations go straight to NotImplemented, which calls the
 * failure callback before they return.
 */
#include "backend/data/PlayfabDataHandlerExample.h"

#include "services/backend/BackendClient.h"

void PlayfabDataHandlerExample::GetAccountData(const GetAccountDataRequest&, Success<GetAccountDataResult> onSuccess,
                                               Failure onFailure) {
  // The error callback can run after this method has returned, so it holds a reference instead of
  // the bare this pointer.
  const engine::Ref<PlayfabDataHandlerExample> self(this);
  services::backend::BackendClient::GetAccountInfo(
      {},
      [onSuccess](const services::backend::GetAccountInfoResult& answer) {
        GetAccountDataResult result;
        result.Data.AuthID = answer.AccountInfo.PlayFabId;
        // The user name is optional in the reply; a missing one becomes empty text.
        result.Data.DisplayName = answer.AccountInfo.Username.value_or("");
        if (onSuccess) onSuccess(result);
      },
      [self, onFailure](const services::backend::BackendError& error) {
        const std::string text = error.GenerateErrorReport();
        // The handler is needed just for logging. If it is gone, the failure is still passed on
        // below.
        if (PlayfabDataHandlerExample* handler = self.TryGet()) handler->Log(text);
        if (onFailure) onFailure(DataError{text});
      });
}

void PlayfabDataHandlerExample::GetPlayerStatistics(const GetPlayerStatisticsRequest&,
                                                    Success<GetPlayerStatisticsResult>, Failure onFailure) {
  // The success callback is left unnamed because it is not called here.
  NotImplemented("GetPlayerStatistics", onFailure);
}

void PlayfabDataHandlerExample::GetCatalogueItems(const GetCatalogItemsRequest&, Success<GetCatalogItemsResult>,
                                                  Failure onFailure) {
  NotImplemented("GetCatalogueItems", onFailure);
}

void PlayfabDataHandlerExample::ConsumeItem(const ConsumeItemRequest&, Success<ConsumeItemResult>, Failure onFailure) {
  NotImplemented("ConsumeItem", onFailure);
}

void PlayfabDataHandlerExample::PurchaseItem(const PurchaseItemRequest&, Success<PurchaseItemResult>,
                                             Failure onFailure) {
  NotImplemented("PurchaseItem", onFailure);
}
