/*
 * Puts player balances, catalogue prices and item values on labels, and runs the purchase behind a
 * buy button. Balances are pushed in by a global fetch event, while prices and values are read
 * from the catalogue cache when a label is enabled or a button clicked, so such a label follows a
 * later catalogue only when enabled again. The two labels placed under a purchase button take its
 * item from it, and the price label its currency too, so one setting drives both the offer and
 * what is charged.
 */
#include "menus/economy/VirtualCurrencyUI.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "app/settings/ItemDataBase.h"
#include "engine/core/Log.h"
#include "engine/math/NumberFormat.h"
#include "menus/inventory/InventoryCaches.h"
#include "menus/inventory/PurchaseFeedback.h"

namespace {

std::string Amount(std::int64_t value) { return engine::FormatNumber("N0", value); }

// Null covers an empty id as well as a catalogue that is not loaded, so callers test the result
// once before reading the record.
ItemDataBase* CatalogueItem(const InventoryItemID& id) {
  auto catalogue = InventoryCaches::Catalogue();
  return catalogue && !id.IsEmpty() ? catalogue->FindItem(id.itemID) : nullptr;
}

// Accepts one optional sign and then digits only: "+250" passes, while "", "-", "2.5" and "1,000"
// do not. Callers rely on this to keep std::stoll from meeting text it cannot parse.
bool IsWholeNumber(const std::string& text) {
  std::size_t i = text.size() > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return false;
  // std::isdigit is undefined for negative char values, hence the unsigned char parameter.
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

// The result is the key into both the price and the balance maps. Any value other than GM falls
// back to "CN".
const char* CurrencyCode(VirtualCurrencyEnum currency) { return currency == VirtualCurrencyEnum::GM ? "GM" : "CN"; }

void UIEconomyVisualHandler::OnEnable() {
  Tarnvale::DataManagement::Database::OnGlobalResultFetched->Subscribe(this,
                                                                      &UIEconomyVisualHandler::OnPlayerStatsChange);
  // Balances already in the cache go through the same handler at once, so the labels need not wait
  // for the next fetch.
  if (GameDataManager::IsInitialized() && GameDataManager::Instance()) {
    if (auto currencies = GameDataManager::Instance()->PlayerVirtualCurrenciesData()) OnPlayerStatsChange(currencies, true);
  }
}

void UIEconomyVisualHandler::OnDisable() {
  // Must name the same object and method as the subscription in OnEnable.
  Tarnvale::DataManagement::Database::OnGlobalResultFetched->Unsubscribe(
      this, &UIEconomyVisualHandler::OnPlayerStatsChange);
}

void UIEconomyVisualHandler::OnPlayerStatsChange(const std::shared_ptr<Tarnvale::DataManagement::Database>& database,
                                                 bool) {
  // The event is shared by all kinds of database, so the cast picks out the currencies; another
  // kind, or null, leaves the labels alone.
  auto currencies = std::dynamic_pointer_cast<Tarnvale::DataManagement::PlayerVirtualCurrencies>(database);
  if (!currencies) return;
  // A currency the player has no entry for counts as 0. Using find keeps the lookup from adding an
  // entry to the shared cache.
  auto amount = [&](const char* code) -> std::int64_t {
    auto it = currencies->playerVirtualCurrencies.find(code);
    return it == currencies->playerVirtualCurrencies.end() ? 0 : it->second;
  };
  CardVisuals::SetText(Label_Cash, Amount(amount("CN")));
  CardVisuals::SetText(Label_Gems, Amount(amount("GM")));
}

void PurchaseItemPlayFabButton::Awake() {
  m_Button = GetComponent<engine::Button>();
  if (*m_Button) (*m_Button)->onClick.Subscribe(this, &PurchaseItemPlayFabButton::PurchaseItem);
}

// Writes `price` only when it returns true. An entry of 0 is still a price and gives true.
bool PurchaseItemPlayFabButton::Price(std::uint32_t& price) const {
  const ItemDataBase* item = CatalogueItem(ID);
  if (item == nullptr) return false;
  auto it = item->virtualCurrencyPrices.find(CurrencyCode(CurrencyType));
  if (it == item->virtualCurrencyPrices.end()) return false;
  price = it->second;
  return true;
}

// An item without a price in the button's currency fails at once instead of reaching the backend.
void PurchaseItemPlayFabButton::PurchaseItem() {
  // Stays set until the reply arrives, which is what makes repeated clicks harmless to the
  // balance.
  if (*m_Purchasing) return;
  std::uint32_t price = 0;
  // A missing data manager ends the same way as a missing price, before the overlay is shown, so
  // there is nothing to undo.
  if (!Price(price) || !GameDataManager::IsInitialized() || !GameDataManager::Instance()) {
    engine::Log::Warning("No " + std::string(CurrencyCode(CurrencyType)) + " price for " + ID.itemID);
    OnPurchaseFailed.Invoke();
    return;
  }
  // Set before the request goes out: if the callback ran within the call, setting it afterwards
  // would leave the button blocked.
  m_Purchasing = true;
  PurchaseFeedback::Show();
  // The reply may come after the button is destroyed, so the callback holds a Ref and checks it
  // instead of using `this`.
  engine::Ref<PurchaseItemPlayFabButton> self(this);
  GameDataManager& data = *GameDataManager::Instance();
  data.PurchaseItemForThePlayer(ID.itemID, static_cast<int>(price), CurrencyCode(CurrencyType), data.CatalogVersion(),
                                [self](bool success, const GameDataManager::Inventory&) {
                                  // Comes before the check on the button, or a button destroyed
                                  // meanwhile would leave the overlay up.
                                  PurchaseFeedback::Hide();
                                  PurchaseItemPlayFabButton* button = self.TryGet();
                                  if (button == nullptr) return;
                                  // Cleared before the events, so a listener may start another
                                  // purchase right away.
                                  button->m_Purchasing = false;
                                  if (success) {
                                    button->OnPurchaseSuccessful.Invoke();
                                  } else {
                                    button->OnPurchaseFailed.Invoke();
                                  }
                                });
}

void LabelPlayFabItemPrice::OnEnable() {
  // Both references are looked up once and kept for later enables.
  if (!*m_PurchaseButton) m_PurchaseButton = GetComponentInParent<PurchaseItemPlayFabButton>(true);
  if (!*m_Text) m_Text = GetComponent<engine::Text>();
  std::uint32_t price = 0;
  // Without a button or a price the label keeps the text it had.
  if (*m_PurchaseButton && (*m_PurchaseButton)->Price(price)) CardVisuals::SetText(*m_Text, Amount(price));
}

bool LabelPlayFabItemPrice::ValidateComponent() const {
  return !GetComponentInParent<PurchaseItemPlayFabButton>(true);
}

void LabelPlayFabItemValue::OnEnable() {
  if (!*m_PurchaseButton) m_PurchaseButton = GetComponentInParent<PurchaseItemPlayFabButton>(true);
  if (!*m_Text) m_Text = GetComponent<engine::Text>();
  // No button above is passed over quietly, whereas an item the catalogue lacks is logged below.
  if (!*m_PurchaseButton) return;
  const InventoryItemID& id = (*m_PurchaseButton)->ID;
  const ItemDataBase* item = CatalogueItem(id);
  if (item == nullptr) {
    engine::Log::Error("No item was found for ID: " + id.itemID);
    return;
  }
  std::string text;
  if (ValueText(*item, text)) CardVisuals::SetText(*m_Text, text);
}

bool LabelPlayFabItemValue::ValidateComponent() const {
  return !GetComponentInParent<PurchaseItemPlayFabButton>(true);
}

// Custom data without the key gives false, but bundle contents always give a text, if need be "0".
bool LabelPlayFabItemValue::ValueText(const ItemDataBase& item, std::string& text) const {
  switch (ValueSource) {
    case PlayFabItemValueSource::CustomData: {
      auto it = item.CustomData.find(ValueKey);
      if (it == item.CustomData.end()) return false;  // nothing under the key: the label stays
      text = it->second;
      // Only whole numbers are reformatted; a value such as "Rare" or "2.5" is shown as written.
      if (IsWholeNumber(it->second)) {
        try {
          text = Amount(std::stoll(it->second));
        } catch (const std::out_of_range&) {
          // Too long for a number: shown as it stands.
        }
      }
      return true;
    }
    case PlayFabItemValueSource::BundleContents: {
      // The first map holding the key wins, in this order: bundled items, bundled currencies,
      // container currencies.
      if (auto it = item.bundleContents.find(ValueKey); it != item.bundleContents.end()) {
        text = Amount(it->second);
      } else if (auto b = item.bundleVirtualCurrencies.find(ValueKey); b != item.bundleVirtualCurrencies.end()) {
        text = Amount(b->second);
      } else if (auto c = item.containerVirtualCurrencies.find(ValueKey); c != item.containerVirtualCurrencies.end()) {
        text = Amount(c->second);
      } else {
        // Container contents are a plain list, so the amount is how often the key occurs: listed
        // twice gives 2, not at all gives 0.
        text = Amount(std::count(item.containerContents.begin(), item.containerContents.end(), ValueKey));
      }
      return true;
    }
  }
  // Reached only by a number outside the enum, since both cases above return.
  engine::Log::Error("Value source " + std::to_string(static_cast<int>(ValueSource)) + " not handled");
  return false;
}

// The record keeps its prices by code, so "first" is the first code.
void PricePlayFabValue::OnEnable() {
  Text = GetComponent<engine::Text>();
  const ItemDataBase* item = CatalogueItem(ID);
  // An unknown or unpriced item shows 0 here, unlike the purchase button's label, which is left
  // unchanged.
  const std::int64_t price =
      item != nullptr && !item->virtualCurrencyPrices.empty() ? item->virtualCurrencyPrices.begin()->second : 0;
  CardVisuals::SetText(*Text, Amount(price));
}
