#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

// The catalog's consumable information of an item: how often and for how long it may be used.
struct CatalogItemConsumableInfo {
  std::optional<std::uint32_t> UsageCount;
  std::optional<std::uint32_t> UsagePeriod;  // seconds
  std::string UsagePeriodGroup;
};

// {"UsageCount":..,"UsagePeriod":..,"UsagePeriodGroup":..}; an absent count or period is written as null, so a
// record copied through its JSON form keeps both.
void to_json(nlohmann::ordered_json& j, const CatalogItemConsumableInfo& info);
void from_json(const nlohmann::ordered_json& j, CatalogItemConsumableInfo& info);
