/*
 * Keeps one account's currencies, items, user data and experience in the database. The functions
 * work through the Op they are given, which supplies the account, database, seed and clock.
 * GrantItem ties most of them together: it adds uses to an owned stack or writes a new row, and
 * for a bundle it calls itself for the contents, uses RollTable for drop tables and AddCurrency
 * for money. Expired items are skipped by the queries rather than deleted here. AddExperience
 * keeps its record in read-only user data and raises that data's version after writing.
 */
#include "services/backend/detail/Economy.h"

#include <charconv>
#include <limits>

#include "services/backend/detail/Secrets.h"

namespace services::backend::detail {

namespace {

// A grant at depth 4 still goes through and one at depth 5 throws, which also ends a bundle that
// contains itself.
constexpr int kMaxBundleDepth = 4;
// The number of tables one roll may pass through, so tables that refer to each other cannot loop
// forever.
constexpr int kMaxTableDepth = 8;
constexpr std::int64_t kTicksPerSecond = 10'000'000;

// Reads by column position, so every query that feeds it must select the same seven columns in
// this order.
OwnedItem ReadOwned(Statement& s) {
  OwnedItem item;
  item.instanceId = s.Text(0);
  item.itemId = s.Text(1);
  item.catalogVersion = s.Text(2);
  item.remainingUses = s.OptInt(3);
  item.purchaseDate = s.Int(4);
  item.expiration = s.OptInt(5);
  item.bundleContents = s.OptText(6);
  return item;
}

std::string NewInstanceId() { return RandomHex(8, true); }

}  // namespace

std::int64_t Balance(Op& op, std::string_view code) {
  Statement& s = op.db.Prepare("SELECT amount FROM currencies WHERE account = ? AND code = ?");
  s.Bind(1, op.account.id).Bind(2, code);
  // No row means the account has not held this currency, which counts as zero.
  return s.Step() ? s.Int(0) : 0;
}

// Checks both limits before writing anything. A balance of 30 with amount -50 would become -20 and
// is refused; an amount of zero passes both checks.
std::int64_t AddCurrency(Op& op, std::string_view code, std::int64_t amount) {
  const std::int64_t balance = Balance(op, code);
  if (amount < 0 && balance + amount < 0) Fail("InsufficientFunds", 400, "Not enough of that currency");
  // Balances are held in 64 bits here but limited to the range of int. The amount is subtracted
  // from the limit instead of added to the balance, so the test itself cannot overflow for a large
  // amount.
  if (amount > 0 && balance > std::numeric_limits<int>::max() - amount) {
    Fail("InvalidParams", 400, "The balance would be larger than the service keeps");
  }
  Statement& update = op.db.Prepare("UPDATE currencies SET amount = amount + ? WHERE account = ? AND code = ?");
  update.Bind(1, amount).Bind(2, op.account.id).Bind(3, code).Run();
  // The update matched no row, so the balance was zero and the amount alone is the new balance.
  if (op.db.Changes() == 0) {
    Statement& insert = op.db.Prepare("INSERT INTO currencies(account, code, amount) VALUES(?, ?, ?)");
    insert.Bind(1, op.account.id).Bind(2, code).Bind(3, amount).Run();
  }
  return balance + amount;
}

// An item whose expiration equals the current tick is already left out, because the comparison is
// strict.
std::vector<OwnedItem> OwnedItems(Op& op) {
  Statement& s = op.db.Prepare(
      "SELECT instance_id, item_id, catalog_version, remaining_uses, purchase_date, expiration, bundle_contents "
      "FROM items WHERE account = ? AND (expiration IS NULL OR expiration > ?) ORDER BY seq");
  s.Bind(1, op.account.id).Bind(2, op.Ticks());
  std::vector<OwnedItem> out;
  while (s.Step()) out.push_back(ReadOwned(s));
  return out;
}

// The account is part of the condition, so another player's instance id gives null just as an
// unknown or expired one does.
std::optional<OwnedItem> FindOwned(Op& op, std::string_view instanceId) {
  Statement& s = op.db.Prepare(
      "SELECT instance_id, item_id, catalog_version, remaining_uses, purchase_date, expiration, bundle_contents "
      "FROM items WHERE instance_id = ? AND account = ? AND (expiration IS NULL OR expiration > ?)");
  s.Bind(1, instanceId).Bind(2, op.account.id).Bind(3, op.Ticks());
  if (!s.Step()) return std::nullopt;
  return ReadOwned(s);
}

void RemoveInstance(Op& op, std::string_view instanceId) {
  Statement& s = op.db.Prepare("DELETE FROM items WHERE instance_id = ? AND account = ?");
  s.Bind(1, instanceId).Bind(2, op.account.id).Run();
}

// Returns the uses left. Taking 2 of 5 stores 3; taking all 5 deletes the row and returns 0, so no
// instance remains with zero uses.
std::int64_t Consume(Op& op, const OwnedItem& item, int count) {
  // A durable item has no use count and is treated as having none, so it cannot be consumed.
  const std::int64_t uses = item.remainingUses.value_or(0);
  // Must come before the subtraction: a count of -2 on 5 uses would otherwise leave 7.
  if (count <= 0) FailField("ConsumeCount", "ConsumeCount must be 1 or more");
  if (uses < count) Fail("NoRemainingUses", 400, "The item has fewer uses left than asked for");
  const std::int64_t left = uses - count;
  if (left == 0) {
    RemoveInstance(op, item.instanceId);
  } else {
    Statement& s = op.db.Prepare("UPDATE items SET remaining_uses = ? WHERE instance_id = ?");
    s.Bind(1, left).Bind(2, item.instanceId).Run();
  }
  return left;
}

ItemInstance ToInstance(const Op& op, const OwnedItem& item) {
  ItemInstance out;
  out.ItemId = item.itemId;
  out.ItemInstanceId = item.instanceId;
  out.CatalogVersion = item.catalogVersion;
  out.PurchaseDate = engine::DateTime(item.purchaseDate, engine::DateTimeKind::Utc);
  if (item.expiration) out.Expiration = engine::DateTime(*item.expiration, engine::DateTimeKind::Utc);
  if (item.remainingUses) out.RemainingUses = static_cast<int>(*item.remainingUses);
  if (item.bundleContents) {
    // Parsing with exceptions off gives a discarded value for malformed text; the decode then
    // fails and BundleContents stays unset.
    Json contents = Json::parse(*item.bundleContents, nullptr, false);
    std::vector<std::string> ids;
    if (!json::DecodeValue(contents, ids)) out.BundleContents = std::move(ids);
  }
  // Class and display name are not stored with the item but looked up in the seed in use. If the
  // catalog version or the item is no longer there, both stay unset and the rest is still
  // returned.
  if (const Catalog* catalog = op.seed.FindCatalog(item.catalogVersion)) {
    if (const CatalogItem* c = catalog->Find(item.itemId)) {
      out.ItemClass = c->ItemClass;
      out.DisplayName = c->DisplayName;
    }
  }
  return out;
}

// Follows nodes from table to table until one names an item. Each table needs nodes with a total
// weight above zero, as the total is used as a divisor. The returned reference points into the
// catalog.
const CatalogItem& RollTable(Op& op, const Catalog& catalog, const std::string& tableId) {
  const RandomResultTable* table = catalog.FindTable(tableId);
  for (int depth = 0; table != nullptr && depth < kMaxTableDepth; ++depth) {
    std::uint64_t total = 0;
    for (const ResultTableNode& node : table->Nodes) total += static_cast<std::uint64_t>(node.Weight);
    std::uint64_t pick = op.core.NextRandom() % total;
    const ResultTableNode* chosen = &table->Nodes.back();
    // Walks the weights, subtracting those passed over. With weights 70 and 30 and a pick of 85,
    // the first node is skipped, leaving 15, which is below 30, so the second is chosen.
    for (const ResultTableNode& node : table->Nodes) {
      if (pick < static_cast<std::uint64_t>(node.Weight)) {
        chosen = &node;
        break;
      }
      pick -= static_cast<std::uint64_t>(node.Weight);
    }
    if (chosen->ResultItemType == "ItemId") {
      if (const CatalogItem* item = catalog.Find(chosen->ResultItem)) return *item;
      break;
    }
    table = catalog.FindTable(chosen->ResultItem);
  }
  // The seed is checked when it is loaded, so this means a broken seed.
  throw std::runtime_error("drop table cannot be rolled");
}

// Appends what was granted to `out` and the currencies to its totals. `bundleParent` is the
// instance id of the enclosing bundle, and `depth` grows by one with each level.
void GrantItem(Op& op, const Catalog& catalog, const CatalogItem& item, Granted& out,
               const std::optional<std::string>& unitCurrency, std::uint32_t unitPrice,
               const std::optional<std::string>& bundleParent, int depth) {
  if (depth > kMaxBundleDepth) throw std::runtime_error("bundles nest too deep");
  // 0: no uses (durable), no period (never expires).
  const std::uint32_t usageCount = item.Consumable ? item.Consumable->UsageCount.value_or(0) : 0;
  const std::uint32_t period = item.Consumable ? item.Consumable->UsagePeriod.value_or(0) : 0;

  // Only items with uses can join a stack. A bundle is kept out because this branch returns before
  // any contents would be granted.
  if (item.IsStackable && usageCount > 0 && !item.Bundle) {
    Statement& find = op.db.Prepare(
        "SELECT instance_id, item_id, catalog_version, remaining_uses, purchase_date, expiration, bundle_contents "
        "FROM items WHERE account = ? AND item_id = ? AND catalog_version = ? AND "
        "(expiration IS NULL OR expiration > ?) ORDER BY seq LIMIT 1");
    find.Bind(1, op.account.id).Bind(2, item.ItemId).Bind(3, catalog.version).Bind(4, op.Ticks());
    if (find.Step()) {
      OwnedItem owned = ReadOwned(find);
      // The select stopped at its first row and is still open; it is ended, after its values were
      // read, before the same table is updated.
      find.Reset();
      owned.remainingUses = owned.remainingUses.value_or(0) + usageCount;
      Statement& add = op.db.Prepare("UPDATE items SET remaining_uses = ? WHERE instance_id = ?");
      add.Bind(1, *owned.remainingUses).Bind(2, owned.instanceId).Run();
      ItemInstance granted = ToInstance(op, owned);
      // The answer carries both figures: adding 5 uses to an instance with 3 gives RemainingUses 8
      // and UsesIncrementedBy 5. The instance keeps its purchase date and expiration.
      granted.UsesIncrementedBy = static_cast<int>(usageCount);
      if (unitCurrency) granted.UnitCurrency = unitCurrency;
      granted.UnitPrice = unitPrice;
      // The grant came from the bundle even though the uses joined an instance owned before.
      granted.BundleParent = bundleParent;
      out.items.push_back(std::move(granted));
      return;
    }
  }

  OwnedItem owned;
  // Chosen before the contents are granted, since they record it as their bundle parent.
  owned.instanceId = NewInstanceId();
  owned.itemId = item.ItemId;
  owned.catalogVersion = catalog.version;
  owned.purchaseDate = op.Ticks();
  if (usageCount > 0) owned.remainingUses = usageCount;
  // The stored times are ticks, so a period of 3600 seconds adds 36'000'000'000.
  if (period > 0) owned.expiration = op.Ticks() + static_cast<std::int64_t>(period) * kTicksPerSecond;

  std::vector<ItemInstance> contents;
  if (item.Bundle) {
    // Collects the contents apart from `out`, so their ids can be listed in this bundle's own row
    // and the bundle can be reported ahead of them.
    Granted inner;
    for (const std::string& id : item.Bundle->BundledItems) {
      // An id the catalog does not have is skipped, and the rest of the bundle is still granted.
      if (const CatalogItem* sub = catalog.Find(id)) {
        // Contents carry no currency and a price of 0; the price belongs to the outer item.
        GrantItem(op, catalog, *sub, inner, std::nullopt, 0, owned.instanceId, depth + 1);
      }
    }
    for (const std::string& tableId : item.Bundle->BundledResultTables) {
      GrantItem(op, catalog, RollTable(op, catalog, tableId), inner, std::nullopt, 0, owned.instanceId, depth + 1);
    }
    for (const auto& [code, amount] : item.Bundle->BundledVirtualCurrencies) {
      AddCurrency(op, code, amount);
      out.currencies[code] += amount;
    }
    // Nested grants have already changed the balances, so only the reported totals are added up. A
    // bundle paying 100 with an inner one paying 50 of the same currency reports 150.
    for (auto& [code, amount] : inner.currencies) out.currencies[code] += amount;
    std::vector<std::string> ids;
    // inner.items already includes what nested bundles held, so the stored list is flat and covers
    // every level below this one.
    for (const ItemInstance& granted : inner.items) ids.push_back(granted.ItemId);
    owned.bundleContents = json::Encode(ids);
    contents = std::move(inner.items);
  }

  Statement& insert = op.db.Prepare(
      "INSERT INTO items(instance_id, account, item_id, catalog_version, remaining_uses, purchase_date, expiration, "
      "unit_currency, unit_price, bundle_parent, bundle_contents) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  insert.Bind(1, owned.instanceId)
      .Bind(2, op.account.id)
      .Bind(3, owned.itemId)
      .Bind(4, owned.catalogVersion)
      .Bind(5, owned.remainingUses)
      .Bind(6, owned.purchaseDate)
      .Bind(7, owned.expiration)
      .Bind(8, unitCurrency)
      .Bind(9, static_cast<std::int64_t>(unitPrice))
      .Bind(10, bundleParent)
      .Bind(11, owned.bundleContents)
      .Run();
  ItemInstance granted = ToInstance(op, owned);
  if (owned.remainingUses) granted.UsesIncrementedBy = static_cast<int>(*owned.remainingUses);
  if (unitCurrency) granted.UnitCurrency = unitCurrency;
  granted.UnitPrice = unitPrice;
  granted.BundleParent = bundleParent;
  out.items.push_back(std::move(granted));
  for (ItemInstance& c : contents) out.items.push_back(std::move(c));
}

// Read-only and ordinary data are separate sets: the same key may exist in both with different
// values.
std::optional<std::string> ReadUserData(Op& op, bool readOnly, std::string_view key) {
  Statement& s = op.db.Prepare("SELECT value FROM user_data WHERE account = ? AND read_only = ? AND data_key = ?");
  s.Bind(1, op.account.id).Bind(2, readOnly ? 1 : 0).Bind(3, key);
  if (!s.Step()) return std::nullopt;
  return s.Text(0);
}

// Writing an existing key replaces its value, permission and date together; an earlier permission
// is not kept.
void WriteUserData(Op& op, bool readOnly, std::string_view key, std::string_view value, std::string_view permission) {
  Statement& s = op.db.Prepare(
      "INSERT INTO user_data(account, read_only, data_key, value, last_updated, permission) VALUES(?, ?, ?, ?, ?, ?) "
      "ON CONFLICT(account, read_only, data_key) DO UPDATE SET value = excluded.value, "
      "last_updated = excluded.last_updated, permission = excluded.permission");
  s.Bind(1, op.account.id).Bind(2, readOnly ? 1 : 0).Bind(3, key).Bind(4, value).Bind(5, op.Ticks());
  s.Bind(6, permission);
  s.Run();
}

void RemoveUserData(Op& op, bool readOnly, std::string_view key) {
  Statement& s = op.db.Prepare("DELETE FROM user_data WHERE account = ? AND read_only = ? AND data_key = ?");
  s.Bind(1, op.account.id).Bind(2, readOnly ? 1 : 0).Bind(3, key).Run();
}

// Read-only and ordinary data each have a counter of their own. The write functions leave both
// alone, so a caller raises the right one after its changes. Returns the new version, or 0 when
// the account has no row.
std::uint32_t BumpDataVersion(Op& op, bool readOnly) {
  Statement& s = op.db.Prepare(readOnly ? "UPDATE accounts SET read_only_version = read_only_version + 1 WHERE id = ? "
                                          "RETURNING read_only_version"
                                        : "UPDATE accounts SET data_version = data_version + 1 WHERE id = ? "
                                          "RETURNING data_version");
  s.Bind(1, op.account.id);
  const std::uint32_t version = s.Step() ? static_cast<std::uint32_t>(s.Int(0)) : 0;
  s.Reset();
  return version;
}

std::optional<std::int64_t> TitleInteger(const Op& op, const std::string& key) {
  auto it = op.seed.titleData.find(key);
  if (it == op.seed.titleData.end()) return std::nullopt;
  const std::string& text = it->second;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one number in range: "25" gives 25, while "25x" and " 25" give null.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Recomputes rank and progress from the total each time, so a negative amount can lower the rank.
// `levelBase` must be positive, as it is a divisor and makes each rank longer than the last.
Json AddExperience(Op& op, std::int64_t amount, std::int64_t levelBase) {
  std::int64_t total = 0;
  if (std::optional<std::string> stored = ReadUserData(op, true, "ExpData")) {
    const Json record = Json::parse(*stored, nullptr, false);
    // A missing, malformed or non-integer record counts as no experience, and the write below
    // replaces it.
    if (record.is_object() && record.contains("totalExp") && record["totalExp"].is_number_integer()) {
      total = record["totalExp"].get<std::int64_t>();
    }
  }
  // A sum that would overflow stays at the largest value, and a loss larger than the total stops
  // at zero.
  if (amount > 0 && total > std::numeric_limits<std::int64_t>::max() - amount) {
    total = std::numeric_limits<std::int64_t>::max();
  } else {
    total = std::max<std::int64_t>(0, total + amount);
  }
  // Rank r lasts r x base: the same walk the client makes.
  std::int64_t rank = 1;
  std::int64_t remaining = total;
  std::int64_t need = levelBase;
  // With a base of 100 and a total of 350, rank 1 takes 100 and rank 2 takes 200. The 50 left are
  // short of 300, so the record says rank 3, currentExp 50 and nextRankExp 300.
  while (remaining >= need) {
    remaining -= need;
    ++rank;
    // Stops before rank times base would overflow, leaving `need` at its last valid value.
    if (rank > std::numeric_limits<std::int64_t>::max() / levelBase) break;
    need = rank * levelBase;
  }
  Json record = Json::object();
  record["totalExp"] = total;
  record["currentExp"] = remaining;
  record["nextRankExp"] = need;
  record["rank"] = rank;
  WriteUserData(op, true, "ExpData", record.dump(), "Private");
  BumpDataVersion(op, true);
  return record;
}

}  // namespace services::backend::detail
