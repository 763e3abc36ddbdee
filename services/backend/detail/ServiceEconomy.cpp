// Inventory, purchases, container unlocks and consumption.
#include "services/backend/detail/Economy.h"

namespace services::backend::detail {

namespace {

// Passes an absent version through as it is, so the seed's lookup decides which catalog stands for
// it. Fail throws, so the returned reference is valid.
const Catalog& CatalogOf(const Op& op, const std::optional<std::string>& version) {
  const Catalog* catalog = op.seed.FindCatalog(version);
  if (!catalog) Fail("CatalogNotFound", 400, "There is no catalog of that version");
  return *catalog;
}

GetUserInventoryResult GetUserInventory(Op& op, const GetUserInventoryRequest&) {
  GetUserInventoryResult result;
  for (const OwnedItem& item : OwnedItems(op)) result.Inventory.push_back(ToInstance(op, item));
  // Each currency of the seed starts at 0, so one without a stored row still appears; the rows
  // read below overwrite these zeros.
  for (const std::string& code : op.seed.currencies) result.VirtualCurrency[code] = 0;
  Statement& s = op.db.Prepare("SELECT code, amount FROM currencies WHERE account = ? ORDER BY code");
  s.Bind(1, op.account.id);
  while (s.Step()) result.VirtualCurrency[s.Text(0)] = static_cast<int>(s.Int(1));
  return result;
}

// The client's price is only compared with the catalog's: the amount debited and passed to the
// grant is the catalog's own.
PurchaseItemResult PurchaseItem(Op& op, const PurchaseItemRequest& r) {
  const Catalog& catalog = CatalogOf(op, r.CatalogVersion);
  const CatalogItem* item = catalog.Find(r.ItemId);
  if (!item) Fail("ItemNotFound", 400, "The catalog has no such item");
  auto price = item->VirtualCurrencyPrices.find(r.VirtualCurrency);
  if (price == item->VirtualCurrencyPrices.end()) {
    Fail("WrongVirtualCurrency", 400, "The item has no price in that currency");
  }
  // The sign is tested before the cast, since -1 would turn into 4294967295 and could be compared
  // as a real price.
  if (r.Price < 0 || static_cast<std::uint32_t>(r.Price) != price->second) {
    Fail("WrongPrice", 400, "The price is not the catalog's");
  }
  // Debit and grant in one transaction: a failed grant leaves the balance as it was.
  AddCurrency(op, r.VirtualCurrency, -static_cast<std::int64_t>(price->second));
  Granted granted;
  GrantItem(op, catalog, *item, granted, r.VirtualCurrency, price->second);
  return {std::move(granted.items)};
}

// Checks box and key, spends the key, grants the contents, then spends the box. All of it runs in
// the transaction MakeOp opens, so a Fail at a later step also gives back the key.
UnlockContainerItemResult UnlockContainerInstance(Op& op, const UnlockContainerInstanceRequest& r) {
  std::optional<OwnedItem> box = FindOwned(op, r.ContainerItemInstanceId);
  if (!box) Fail("ItemNotOwned", 400, "The player owns no such item");
  // The box's own stored catalog version is used, so its contents come from the catalog it was
  // granted from.
  const Catalog& catalog = CatalogOf(op, box->catalogVersion);
  const CatalogItem* item = catalog.Find(box->itemId);
  if (!item || !item->Container) Fail("NotAContainer", 400, "The item is not a container");
  UnlockContainerItemResult result;
  result.UnlockedItemInstanceId = box->instanceId;
  // A key sent for a container that needs none is ignored and stays unspent.
  if (item->Container->KeyItemId) {
    std::optional<OwnedItem> key;
    if (r.KeyItemInstanceId) key = FindOwned(op, *r.KeyItemInstanceId);
    // A missing key, one the player does not own and one of the wrong item all get the same
    // answer.
    if (!key || key->itemId != *item->Container->KeyItemId) Fail("NoKeyItem", 400, "The container needs its key");
    // A key with a use count loses one use; a key without a count is removed whole.
    if (key->remainingUses) {
      Consume(op, *key, 1);
    } else {
      RemoveInstance(op, key->instanceId);
    }
    result.UnlockedWithItemInstanceId = key->instanceId;
  }

  Granted granted;
  for (const std::string& id : item->Container->ItemContents) {
    // A content id the catalog does not know is skipped, and the rest of the box is still granted.
    if (const CatalogItem* content = catalog.Find(id)) GrantItem(op, catalog, *content, granted);
  }
  for (const std::string& tableId : item->Container->ResultTableContents) {
    GrantItem(op, catalog, RollTable(op, catalog, tableId), granted);
  }
  for (const auto& [code, amount] : item->Container->VirtualCurrencyContents) {
    AddCurrency(op, code, amount);
    granted.currencies[code] += amount;
  }
  // The reveal shows the box's "+exp"; it is earned here, where nothing on the client could fake it.
  if (item->CustomData) {
    // With exceptions off, malformed JSON gives a discarded value, which fails the is_object test
    // below, so the box opens without experience.
    const Json custom = Json::parse(*item->CustomData, nullptr, false);
    const std::optional<std::int64_t> base = TitleInteger(op, "exp_level_base");
    if (custom.is_object() && custom.contains("exp") && custom["exp"].is_number_integer() && base && *base > 0) {
      const std::int64_t exp = custom["exp"].get<std::int64_t>();
      if (exp > 0) AddExperience(op, exp, *base);
    }
  }
  if (box->remainingUses) {
    Consume(op, *box, 1);
  } else {
    RemoveInstance(op, box->instanceId);
  }
  result.GrantedItems = std::move(granted.items);
  result.VirtualCurrency = std::move(granted.currencies);
  return result;
}

ConsumeItemResult ConsumeItem(Op& op, const ConsumeItemRequest& r) {
  // Tested before the lookup, so a count of 0 or less gets its field error even when the item is
  // not owned.
  if (r.ConsumeCount <= 0) FailField("ConsumeCount", "ConsumeCount must be 1 or more");
  std::optional<OwnedItem> item = FindOwned(op, r.ItemInstanceId);
  if (!item) Fail("ItemNotOwned", 400, "The player owns no such item");
  const std::int64_t left = Consume(op, *item, r.ConsumeCount);
  return {item->instanceId, static_cast<int>(left)};
}

}  // namespace

// The true flag asks for a session, which is what fills op.account for these functions.
void AddEconomyOps(OpTable& ops) {
  ops["GetUserInventory"] = MakeOp(Surface::Client, true, &GetUserInventory);
  ops["PurchaseItem"] = MakeOp(Surface::Client, true, &PurchaseItem);
  ops["UnlockContainerInstance"] = MakeOp(Surface::Client, true, &UnlockContainerInstance);
  ops["ConsumeItem"] = MakeOp(Surface::Client, true, &ConsumeItem);
}

}  // namespace services::backend::detail
