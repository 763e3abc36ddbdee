/*
 * A handler that asks no data source. Four of its five operations are refused through the base
 * class's NotImplemented, which works before they return.
 */
#include "backend/data/ScriptableDataHandler.h"

void ScriptableDataHandler::GetAccountData(const GetAccountDataRequest&, Success<GetAccountDataResult>, Failure) {
  Log("GetAccountData Success");
}

void ScriptableDataHandler::GetPlayerStatistics(const GetPlayerStatisticsRequest&, Success<GetPlayerStatisticsResult>,
                                                Failure onFailure) {
  // The name is passed as text and ends up in the error message, so it should match the method.
  NotImplemented("GetPlayerStatistics", onFailure);
}

void ScriptableDataHandler::GetCatalogueItems(const GetCatalogItemsRequest&, Success<GetCatalogItemsResult>,
                                              Failure onFailure) {
  NotImplemented("GetCatalogueItems", onFailure);
}

void ScriptableDataHandler::ConsumeItem(const ConsumeItemRequest&, Success<ConsumeItemResult>, Failure onFailure) {
  NotImplemented("ConsumeItem", onFailure);
}

void ScriptableDataHandler::PurchaseItem(const PurchaseItemRequest&, Success<PurchaseItemResult>, Failure onFailure) {
  // An empty failure callback is allowed; the refusal is then just logged.
  NotImplemented("PurchaseItem", onFailure);
}
