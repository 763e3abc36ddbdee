#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/items/InventoryItemID.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/economy/VirtualCurrencyUI.h"

// How many items a box gives and how many of each class, from the catalog's "odds_values".
struct OddsValues {
  std::int32_t lootsAmount = 0;
  std::int32_t common = 0;
  std::int32_t rare = 0;
  std::int32_t legendary = 0;

  // Text that is not a JSON object, or a member that is no integer, leaves the zeros.
  static OddsValues FromJson(const std::string& json);
};

// A store button of one loot box; its tap tells the details panel.
class SelectingLootBoxItemButton : public engine::Behaviour {
  ENGINE_TYPE(SelectingLootBoxItemButton, "SelectingLootBoxItemButton", engine::Behaviour)

 public:
  using SelectEvent = engine::Event<engine::Ref<SelectingLootBoxItemButton>>;

  SelectingLootBoxItemButton() = default;
  SelectingLootBoxItemButton(const SelectingLootBoxItemButton&) = default;

  InventoryItemID ID;
  std::string className = "common I";

  inline static engine::PerContext<SelectEvent> OnSelect{SelectEvent(engine::startsWithEmptyHandler)};

  void Awake() override;
  void HandleSelect();
  engine::Ref<engine::Button> Button();

 private:
  engine::NonSerialized<engine::Ref<engine::Button>> m_Button;
};

// The store's details of the selected box: class, odds counts, price and the purchase button.
class UILootBoxsPanelController : public engine::Behaviour {
  ENGINE_TYPE(UILootBoxsPanelController, "UILootBoxsPanelController", engine::Behaviour)

 public:
  UILootBoxsPanelController() = default;
  UILootBoxsPanelController(const UILootBoxsPanelController&) = default;

  std::vector<engine::Ref<engine::GameObject>> TogeleableObject;
  InventoryItemID curruntItemId;
  engine::Ref<engine::Image> boxImage;
  engine::Ref<engine::Image> boxBackGroundImage;
  engine::Ref<engine::Text> boxClass;
  engine::Ref<engine::Text> itemCount;
  engine::Ref<engine::Text> commonItemCount;
  engine::Ref<engine::Text> rareItemCount;
  engine::Ref<engine::Text> legendaryItemCount;
  engine::Ref<engine::Text> LootBoxPrice;
  engine::Ref<engine::Image> lootBoxCurnncyType;
  engine::NonSerialized<engine::Ref<PurchaseItemPlayFabButton>> purchaseItemPlayFabButton;
  engine::Ref<engine::Sprite> gem;
  engine::Ref<engine::Sprite> coin;
  engine::Ref<engine::Sprite> commonBackground;
  engine::Ref<engine::Sprite> rareBackground;
  engine::Ref<engine::Sprite> legenderyBackground;

  void OnEnable() override;
  void OnDisable() override;
  void HandlelootBoxSelection(engine::Ref<SelectingLootBoxItemButton> button);
  void SetUp(const SelectingLootBoxItemButton& button);
  void SetActiveState(bool active);
};

// A text showing a box's odds with its class prefix.
class LootBoxsOddsText : public engine::Behaviour {
  ENGINE_TYPE(LootBoxsOddsText, "LootBoxsOddsText", engine::Behaviour)

 public:
  LootBoxsOddsText() = default;
  LootBoxsOddsText(const LootBoxsOddsText&) = default;

  InventoryItemID ID;
  engine::NonSerialized<engine::Ref<engine::Text>> m_LootBoxsText;

  void OnEnable() override { HandleEnable(); }
  void HandleEnable();
};
