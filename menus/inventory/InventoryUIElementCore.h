#pragma once

#include <optional>
#include <string>

#include "app/items/InventoryItem.h"
#include "app/settings/ItemDataBase.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"
#include "menus/states/DynamicStatesBase.h"

// An inventory card: tells a tap from a drag that starts on it. With ActionButton set, taps come from that button
// only.
class InventoryUIElementCore : public DynamicStatesBase,
                               public engine::IPointerDownHandler,
                               public engine::IPointerClickHandler,
                               public engine::IPointerUpHandler,
                               public engine::IBeginDragHandler,
                               public engine::IDragHandler,
                               public engine::IEndDragHandler {
  ENGINE_TYPE_INFO(InventoryUIElementCore, "InventoryUIElementCore", DynamicStatesBase)

 public:
  engine::Ref<engine::Button> ActionButton;
  engine::NonSerialized<bool> m_DidDrag{false};

  void Awake() override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
  virtual bool IsUnlocked() = 0;
  virtual bool IsOwned() = 0;
  virtual void OnClicked() = 0;
  void UI_OnClicked() { OnClicked(); }

  static engine::Ref<engine::Sprite> GetItemIcon(const engine::Ref<InventoryItem>& item, const ItemDataBase* data);

 protected:
  InventoryUIElementCore() = default;
  InventoryUIElementCore(const InventoryUIElementCore&) = default;
  void AwakeCore();
};

enum class UnavailableState {
  None = 0,
  Locked = 1,
  UnlockedNoQuantity = 2,
  UnlockedNotPurchasedGems = 3,
  UnlockedNotPurchasedCash = 4,
};

// A card over one item record. The record is a declared field, so a dragged copy of a card carries it.
template<class TData>
class InventoryUIElementBase : public InventoryUIElementCore {
  ENGINE_TYPE_INFO(InventoryUIElementBase, "InventoryUIElementBase", InventoryUIElementCore)

 public:
  TData m_Data;
  const TData& Data() const { return m_Data; }

  // Ownership is not consulted: owned instances carry no prices, so they give None.
  UnavailableState GetUnavailableState() {
    if (!IsUnlocked()) return UnavailableState::Locked;
    if (m_Data.virtualCurrencyPrices.count("GM") != 0) return UnavailableState::UnlockedNotPurchasedGems;
    if (m_Data.virtualCurrencyPrices.count("CN") != 0) return UnavailableState::UnlockedNotPurchasedCash;
    return UnavailableState::None;
  }

 protected:
  InventoryUIElementBase() = default;
  InventoryUIElementBase(const InventoryUIElementBase&) = default;
};

// Sprite asset id for an image; empty for none.
std::string SpriteId(const engine::Ref<engine::Sprite>& sprite);
