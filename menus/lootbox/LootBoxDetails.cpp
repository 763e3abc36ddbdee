/*
 * Fills the store's details of a loot box when its button is tapped, and writes a box's odds line.
 * A button's tap goes out through the static OnSelect event with the button itself as argument;
 * the panel listens while enabled, shows its objects and fills them from that button's ID. Names,
 * prices and odds come from the catalogue record, the picture from the items container, and the
 * background from class words inside the item id. A missing record or icon is tolerated. The odds
 * text works on its own: it reads the separate "odds" entry when enabled.
 */
#include "menus/lootbox/LootBoxDetails.h"

#include <nlohmann/json.hpp>

#include "app/settings/InventoryItemsContainer.h"
#include "engine/core/Log.h"
#include "menus/inventory/InventoryCaches.h"

namespace {

bool Has(const std::string& id, const char* part) { return id.find(part) != std::string::npos; }

}  // namespace

OddsValues OddsValues::FromJson(const std::string& json) {
  OddsValues odds;
  // The false turns parse exceptions off, so broken text gives a discarded value that fails the
  // object test below.
  const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
  if (!j.is_object()) return odds;
  auto read = [&](const char* name, std::int32_t& field) {
    auto it = j.find(name);
    // Fields are read independently and floats do not count as integers: {"common":3,"rare":2.0}
    // gives common 3 and rare 0.
    if (it != j.end() && it->is_number_integer()) field = it->get<std::int32_t>();
  };
  read("lootsAmount", odds.lootsAmount);
  read("common", odds.common);
  read("rare", odds.rare);
  read("legendary", odds.legendary);
  return odds;
}

void SelectingLootBoxItemButton::Awake() {
  if (engine::Ref<engine::Button> button = Button()) button->onClick.Subscribe(this, &SelectingLootBoxItemButton::HandleSelect);
}

void SelectingLootBoxItemButton::HandleSelect() { OnSelect->Invoke(engine::Ref<SelectingLootBoxItemButton>(this)); }

// Looked up on first use and cached; while no button is found, the next call searches again.
engine::Ref<engine::Button> SelectingLootBoxItemButton::Button() {
  if (!*m_Button) m_Button = GetComponent<engine::Button>();
  return *m_Button;
}

void UILootBoxsPanelController::OnEnable() {
  SelectingLootBoxItemButton::OnSelect->Subscribe(this, &UILootBoxsPanelController::HandlelootBoxSelection);
}

// Hiding the objects here means a panel that is enabled again shows no old box until a new
// selection arrives.
void UILootBoxsPanelController::OnDisable() {
  SetActiveState(false);
  SelectingLootBoxItemButton::OnSelect->Unsubscribe(this, &UILootBoxsPanelController::HandlelootBoxSelection);
}

void UILootBoxsPanelController::SetActiveState(bool active) {
  for (const auto& object : TogeleableObject) {
    if (engine::GameObject* go = object.TryGet()) go->SetActive(active);
  }
}

void UILootBoxsPanelController::HandlelootBoxSelection(engine::Ref<SelectingLootBoxItemButton> button) {
  if (!button) return;
  SetActiveState(true);
  SetUp(*button);
}

void UILootBoxsPanelController::SetUp(const SelectingLootBoxItemButton& button) {
  curruntItemId = button.ID;
  const auto catalogue = InventoryCaches::Catalogue();
  const ItemDataBase* record = catalogue ? catalogue->FindItem(button.ID.itemID) : nullptr;
  const engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance();
  const engine::Ref<InventoryItem> box = items ? items->GetLootBox(button.ID) : engine::Ref<InventoryItem>();

  OddsValues odds;
  if (record != nullptr) {
    auto it = record->CustomData.find("odds_values");
    if (it != record->CustomData.end()) odds = OddsValues::FromJson(it->second);
  }
  CardVisuals::SetText(boxClass, button.className);
  CardVisuals::SetText(commonItemCount, std::to_string(odds.common));
  CardVisuals::SetText(rareItemCount, std::to_string(odds.rare));
  CardVisuals::SetText(legendaryItemCount, std::to_string(odds.legendary));
  CardVisuals::SetText(itemCount, std::to_string(odds.lootsAmount) + " Items");

  // The first price in a currency the button can pay; a box priced only otherwise offers no purchase.
  if (!*purchaseItemPlayFabButton) purchaseItemPlayFabButton = GetComponentInChildren<PurchaseItemPlayFabButton>(true);
  if (record != nullptr) {
    for (const auto& [code, amount] : record->virtualCurrencyPrices) {
      if (code != "CN" && code != "GM") continue;
      // The filter above lets two codes through, so what is not GM must be CN.
      const VirtualCurrencyEnum currency = code == "GM" ? VirtualCurrencyEnum::GM : VirtualCurrencyEnum::CN;
      if (PurchaseItemPlayFabButton* purchase = purchaseItemPlayFabButton->TryGet()) {
        purchase->ID = button.ID;
        purchase->CurrencyType = currency;
      }
      CardVisuals::SetText(LootBoxPrice, std::to_string(amount));
      if (lootBoxCurnncyType) lootBoxCurnncyType->sprite = SpriteId(currency == VirtualCurrencyEnum::GM ? gem : coin);
      break;
    }
  }

  const std::string& id = button.ID.itemID;
  // The tests run in rising order and a later match overwrites an earlier one, so an id holding
  // both "common" and "legendary" gets the legendary background. With no match the image keeps its
  // sprite.
  engine::Ref<engine::Sprite> background;
  if (Has(id, "common")) background = commonBackground;
  if (Has(id, "rare")) background = rareBackground;
  if (Has(id, "legendary")) background = legenderyBackground;
  if (background && boxBackGroundImage) boxBackGroundImage->sprite = SpriteId(background);
  if (box && boxImage) boxImage->sprite = SpriteId(box->itemIcon);
}

void LootBoxsOddsText::HandleEnable() {
  m_LootBoxsText = GetComponent<engine::Text>();
  const auto catalogue = InventoryCaches::Catalogue();
  const ItemDataBase* record = catalogue ? catalogue->FindItem(ID.itemID) : nullptr;
  auto odds = record != nullptr ? record->CustomData.find("odds") : std::map<std::string, std::string>::const_iterator();
  // The null test must come first: without a record the iterator is a default one and must not be
  // compared.
  if (record == nullptr || odds == record->CustomData.end()) {
    engine::Log::Error("The Item " + ID.itemID + " Don't have a Odds data for it");
    return;
  }
  const std::string& id = ID.itemID;
  // Here the first match wins, unlike the backgrounds in SetUp. An id with "common" and odds of
  // "70%" reads "Common : 70%".
  const char* prefix = Has(id, "common") ? "Common :" : Has(id, "rare") ? "Rare :" : Has(id, "legendary") ? "legendary :" : "";
  CardVisuals::SetText(*m_LootBoxsText, std::string(prefix) + " " + odds->second);
}
