/*
 * Converts the consumable record to and from JSON, one key at a time, with the lenient readers on
 * the way in.
 */
#include "app/settings/CatalogItemConsumableInfo.h"

#include <nlohmann/json.hpp>

#include "app/settings/LenientJson.h"

void to_json(nlohmann::ordered_json& j, const CatalogItemConsumableInfo& info) {
  j = nlohmann::ordered_json::object();
  // The default-constructed JSON value is null, so the key is present even without a count.
  j["UsageCount"] = info.UsageCount ? nlohmann::ordered_json(*info.UsageCount) : nlohmann::ordered_json();
  j["UsagePeriod"] = info.UsagePeriod ? nlohmann::ordered_json(*info.UsagePeriod) : nlohmann::ordered_json();
  j["UsagePeriodGroup"] = info.UsagePeriodGroup;
}

void from_json(const nlohmann::ordered_json& j, CatalogItemConsumableInfo& info) {
  LenientJson::ReadOptionalNumber(j, "UsageCount", info.UsageCount);
  LenientJson::ReadOptionalNumber(j, "UsagePeriod", info.UsagePeriod);
  LenientJson::ReadString(j, "UsagePeriodGroup", info.UsagePeriodGroup);
}
