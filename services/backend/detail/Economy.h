#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/backend/detail/ServiceCore.h"

// The economy rules shared by purchases, container unlocks, cloud functions and the starter grant.
namespace services::backend::detail {

struct OwnedItem {
  std::string instanceId;
  std::string itemId;
  std::string catalogVersion;
  std::optional<std::int64_t> remainingUses;
  std::int64_t purchaseDate = 0;
  std::optional<std::int64_t> expiration;
  std::optional<std::string> bundleContents;  // JSON array text
};

struct Granted {
  std::vector<ItemInstance> items;
  Dict<std::uint32_t> currencies;
};

// One unit of `item` for the caller. A stackable consumable the caller owns gets the item's uses added to that
// instance; anything else becomes a new instance bought now, expiring after its usage period. A bundle grants its
// items, rolls its tables and adds its currencies first, then becomes an instance listing what it gave.
void GrantItem(Op& op, const Catalog& catalog, const CatalogItem& item, Granted& out,
               const std::optional<std::string>& unitCurrency = std::nullopt, std::uint32_t unitPrice = 0,
               const std::optional<std::string>& bundleParent = std::nullopt, int depth = 0);
// The item a drop table gives, with the service's own generator; tables may name tables.
const CatalogItem& RollTable(Op& op, const Catalog& catalog, const std::string& tableId);

std::int64_t Balance(Op& op, std::string_view code);
// Fails with InsufficientFunds, changing nothing, when the balance would go below zero.
std::int64_t AddCurrency(Op& op, std::string_view code, std::int64_t amount);

// The caller's instances that have not expired, in the order they were granted.
std::vector<OwnedItem> OwnedItems(Op& op);
// The caller's unexpired instance, or null.
std::optional<OwnedItem> FindOwned(Op& op, std::string_view instanceId);
// Removes `count` uses; the instance goes at zero. Fails when it has fewer.
std::int64_t Consume(Op& op, const OwnedItem& item, int count);
void RemoveInstance(Op& op, std::string_view instanceId);
ItemInstance ToInstance(const Op& op, const OwnedItem& item);

// Adds experience to the read-only record "ExpData" and recomputes the rank with `levelBase` (> 0); returns the
// new record.
Json AddExperience(Op& op, std::int64_t amount, std::int64_t levelBase);
// An integer title-data value, or null.
std::optional<std::int64_t> TitleInteger(const Op& op, const std::string& key);

// Per-player data of the caller; the read-only store is the server's.
std::optional<std::string> ReadUserData(Op& op, bool readOnly, std::string_view key);
void WriteUserData(Op& op, bool readOnly, std::string_view key, std::string_view value, std::string_view permission);
void RemoveUserData(Op& op, bool readOnly, std::string_view key);
std::uint32_t BumpDataVersion(Op& op, bool readOnly);

}  // namespace services::backend::detail
