#pragma once

#include <memory>
#include <string>

#include "app/items/InventoryItemID.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class ItemDataBase;
namespace Tarnvale::DataManagement {
class Database;
}

// The member's name is the backend's currency code.
enum class VirtualCurrencyEnum { CN = 0, GM = 1 };
const char* CurrencyCode(VirtualCurrencyEnum currency);

enum class PlayFabItemValueSource { CustomData = 0, BundleContents = 1 };

// The player's cash and gems, kept up to date from the currency cache while enabled.
class UIEconomyVisualHandler : public engine::Behaviour {
  ENGINE_TYPE(UIEconomyVisualHandler, "UIEconomyVisualHandler", engine::Behaviour)

 public:
  UIEconomyVisualHandler() = default;
  UIEconomyVisualHandler(const UIEconomyVisualHandler&) = default;

  engine::Ref<engine::Text> Label_Cash;
  engine::Ref<engine::Text> Label_Gems;

  void OnEnable() override;
  void OnDisable() override;
  void OnPlayerStatsChange(const std::shared_ptr<Tarnvale::DataManagement::Database>& database, bool success);
};

// Buys a catalogue item with one currency at the catalogue's price in it. The outcome goes to the two events;
// while a purchase is in flight the loading overlay is up and further clicks buy nothing.
class PurchaseItemPlayFabButton : public engine::Behaviour {
  ENGINE_TYPE(PurchaseItemPlayFabButton, "PurchaseItemPlayFabButton", engine::Behaviour)

 public:
  PurchaseItemPlayFabButton() = default;
  PurchaseItemPlayFabButton(const PurchaseItemPlayFabButton&) = default;

  InventoryItemID ID;
  VirtualCurrencyEnum CurrencyType = VirtualCurrencyEnum::CN;
  engine::Event<> OnPurchaseSuccessful;
  engine::Event<> OnPurchaseFailed;
  engine::NonSerialized<engine::Ref<engine::Button>> m_Button;
  engine::NonSerialized<bool> m_Purchasing{false};

  void Awake() override;
  void PurchaseItem();
  // The catalogue's price of the item in this button's currency; false when it has none (or no catalogue).
  bool Price(std::uint32_t& price) const;
};

// Shows the price of the purchase button above it, in that button's currency.
class LabelPlayFabItemPrice : public engine::Behaviour {
  ENGINE_TYPE(LabelPlayFabItemPrice, "LabelPlayFabItemPrice", engine::Behaviour)

 public:
  LabelPlayFabItemPrice() = default;
  LabelPlayFabItemPrice(const LabelPlayFabItemPrice&) = default;

  engine::NonSerialized<engine::Ref<PurchaseItemPlayFabButton>> m_PurchaseButton;
  engine::NonSerialized<engine::Ref<engine::Text>> m_Text;

  void OnEnable() override;
  // For the editor: true when there is no purchase button above.
  bool ValidateComponent() const;
};

// Shows a value of the purchase button's item: a custom-data value, or what a bundle or container holds.
class LabelPlayFabItemValue : public engine::Behaviour {
  ENGINE_TYPE(LabelPlayFabItemValue, "LabelPlayFabItemValue", engine::Behaviour)

 public:
  LabelPlayFabItemValue() = default;
  LabelPlayFabItemValue(const LabelPlayFabItemValue&) = default;

  PlayFabItemValueSource ValueSource = PlayFabItemValueSource::CustomData;
  std::string ValueKey;
  engine::NonSerialized<engine::Ref<PurchaseItemPlayFabButton>> m_PurchaseButton;
  engine::NonSerialized<engine::Ref<engine::Text>> m_Text;

  void OnEnable() override;
  bool ValidateComponent() const;
  // The text for `item`; false to leave the label as it is.
  bool ValueText(const ItemDataBase& item, std::string& text) const;
};

// Shows the first price of a catalogue item, 0 without one.
class PricePlayFabValue : public engine::Behaviour {
  ENGINE_TYPE(PricePlayFabValue, "PricePlayFabValue", engine::Behaviour)

 public:
  PricePlayFabValue() = default;
  PricePlayFabValue(const PricePlayFabValue&) = default;

  InventoryItemID ID;
  engine::NonSerialized<engine::Ref<engine::Text>> Text;

  void OnEnable() override;
};
