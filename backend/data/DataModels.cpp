/*
 * Holds the JSON writers that need a list of records turned into an array, and the longest
 * request.
 */
#include "backend/data/DataModels.h"

namespace {

template<class T>
nlohmann::json Each(const std::vector<T>& items) {
  // Starts as an array so that an empty list is written as [] and not as null.
  nlohmann::json out = nlohmann::json::array();
  // Calls each record's own writer, so T must have ToJsonValue.
  for (const T& item : items) out.push_back(item.ToJsonValue());
  return out;
}

}  // namespace

nlohmann::json GetPlayerStatisticsResult::ToJsonValue() const { return {{"Statistics", Each(Statistics)}}; }

nlohmann::json UpdatePlayerStatisticsRequest::ToJsonValue() const { return {{"Statistics", Each(Statistics)}}; }

nlohmann::json PurchaseItemRequest::ToJsonValue() const {
  return {{"CatalogVersion", CatalogVersion},
          {"CharacterId", CharacterId},
          {"CustomTags", CustomTags},
          {"ItemId", ItemId},
          {"Price", Price},
          {"StoreId", StoreId},
          {"VirtualCurrency", VirtualCurrency}};
}
