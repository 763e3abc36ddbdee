/*
 * Fills the skins screen, lets a card wear or buy its skin, and keeps the main menu character
 * dressed from the save record. Catalogue results rebuild the cards; inventory results check the
 * saved skin instead. The save record joins the two halves: a card writes the chosen skin there,
 * and the spawner subscribes to the record's change events and spawns models from it. Cards of one
 * context share a list, through which choosing one skin unmarks the card worn before. Purchases
 * finish in a callback, by which time the card may be gone.
 */
#include "menus/inventory/UISkinsInventoryManager.h"

#include <algorithm>

#include "app/settings/DefaultValuesContainer.h"
#include "app/settings/InventoryItemsContainer.h"
#include "app/settings/ModularPanelsContainer.h"
#include "engine/core/Destroy.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "menus/inventory/InventoryCaches.h"
#include "menus/inventory/PurchaseFeedback.h"
#include "toolkit/tools/ExtensionMethods.h"

// Joining the shared list is what lets SelectSkin on another card find this one and take its mark
// away.
void UI_SkinEntryAttributes::Start() { entries->push_back(engine::Ref<UI_SkinEntryAttributes>(this)); }

// Removes this card and, in the same pass, entries whose card is already gone, so dead references
// do not pile up in the shared list.
void UI_SkinEntryAttributes::OnDestroy() {
  auto& list = *entries;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const engine::Ref<UI_SkinEntryAttributes>& e) { return !e || e.TryGet() == this; }),
             list.end());
}

// Just the ID of the record is used. The overload below looks the data up again, so the card shows
// the inventory's or catalogue's record, not the argument.
void UI_SkinEntryAttributes::Setup(const PlayerSkinDataObject& weaponData) {
  engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance();
  engine::Ref<InventoryItem> item = items ? items->GetSkin(weaponData.itemID) : engine::Ref<InventoryItem>();
  Setup(item.As<PlayerSkinAttributes>());
}

void UI_SkinEntryAttributes::Setup(const engine::Ref<PlayerSkinAttributes>& item) {
  m_Initialized = true;
  PlayerSkinAttributes* skin = item.TryGet();
  const std::string id = skin != nullptr ? skin->ID.itemID : std::string();
  // The player's own record wins over the catalogue's. If neither has the ID, or the catalogue
  // item is of another type and the cast gives null, m_Data keeps what it held before.
  if (const PlayerSkinDataObject* owned =
          CardVisuals::FirstOwned(&Tarnvale::DataManagement::InventoryData::ownedSkinIDs, id)) {
    m_Data = *owned;
  } else if (auto catalogue = InventoryCaches::Catalogue()) {
    if (auto* record = dynamic_cast<PlayerSkinDataObject*>(catalogue->FindItem(id))) m_Data = *record;
  }
  if (engine::Image* icon = Icon.TryGet()) icon->sprite = SpriteId(GetItemIcon(item, &m_Data));
  // Skin cards have no gradient image, so an empty reference takes its place.
  CardVisuals::ApplyClass(m_Data, RarityImageBackground, engine::Ref<engine::Image>(), RarityText);

  // The order of the checks decides the look: a lock hides that the skin is worn, and being worn
  // hides a price. A price is considered just for an unlocked skin that is not the saved one.
  if (!IsUnlocked()) {
    SetState("Locked");
    return;
  }
  if (InventoryCaches::Holds(InventoryCaches::Save().SkinID(), m_Data.itemID)) {
    SetState("Selected");
    return;
  }
  const UnavailableState why = GetUnavailableState();
  const char* code = nullptr;
  if (why == UnavailableState::UnlockedNotPurchasedGems) {
    SetState("Purchasable Gems");
    code = "GM";
  } else if (why == UnavailableState::UnlockedNotPurchasedCash) {
    SetState("Purchasable Cash");
    code = "CN";
  } else {
    SetState("Available");
    return;
  }
  // FindState goes by m_CurrentState, so the price is written after SetState has chosen the
  // purchasable state.
  if (ShopState* state = FindState(m_CurrentState); state != nullptr && !state->OtherReferences.empty()) {
    if (engine::GameObject* label = state->OtherReferences.front().TryGet()) {
      if (engine::Ref<engine::Text> text = label->GetComponent<engine::Text>()) {
        // at() throws std::out_of_range for a missing key, so a purchasable state relies on the
        // record having a price under that code.
        text->text = std::to_string(m_Data.virtualCurrencyPrices.at(code));
      }
    }
  }
}

bool UI_SkinEntryAttributes::IsOwned() {
  auto inventory = InventoryCaches::Inventory();
  return inventory && inventory->ownedSkinIDs.count(m_Data.itemID) != 0;
}

bool UI_SkinEntryAttributes::IsUnlocked() {
  // Owning the skin beats the rank. With unlock_level 10, a player of rank 9 sees it locked unless
  // it is owned, while rank 10 is enough by itself.
  return IsOwned() || InventoryCaches::PlayerRank() >= m_Data.unlock_level;
}

void UI_SkinEntryAttributes::OnClicked() {
  if (!m_Initialized) return;
  if (m_CurrentState == "Available") {
    SelectSkin();
  } else if (m_CurrentState == "Purchasable Gems" || m_CurrentState == "Purchasable Cash") {
    Purchase();
  }
}

// Moves the mark to this card, then announces and saves the choice. The loop stops at the first
// other selected card, which relies on no more than one being marked at a time.
void UI_SkinEntryAttributes::SelectSkin() {
  SetState("Selected");
  for (const engine::Ref<UI_SkinEntryAttributes>& e : *entries) {
    UI_SkinEntryAttributes* other = e.TryGet();
    if (other != nullptr && other != this && other->m_CurrentState == "Selected") {
      other->SetState("Available");
      break;
    }
  }
  // Raised before the save is written: a listener that reads the save during this call still finds
  // the former skin.
  OnSkinSelected->Invoke(m_Data.itemID);
  InventoryCaches::Save().SetSkinID(InventoryItemID(m_Data.itemID));
}

// Pays in the currency the card shows, not whichever price the catalogue lists first. One purchase at a time per
// card, whatever the overlay does with the taps.
void UI_SkinEntryAttributes::Purchase() {
  // These early returns, and the missing price below, come before the flag is set and the overlay
  // shown, so an abandoned tap leaves neither of them on.
  if (*m_Purchasing || !GameDataManager::IsInitialized() || !GameDataManager::Instance()) return;
  const std::string code = m_CurrentState == "Purchasable Gems" ? "GM" : "CN";
  const auto price = m_Data.virtualCurrencyPrices.find(code);
  if (price == m_Data.virtualCurrencyPrices.end()) return;
  m_Purchasing = true;
  PurchaseFeedback::Show();
  // The reply can outlive the card, so the callback keeps a reference it can test instead of a
  // bare this.
  engine::Ref<UI_SkinEntryAttributes> self(this);
  GameDataManager& data = *GameDataManager::Instance();
  data.PurchaseItemForThePlayer(m_Data.itemID, static_cast<int>(price->second), code, data.CatalogVersion(),
                                [self](bool success, const GameDataManager::Inventory&) {
                                  // Hidden before the result is looked at, so success and failure
                                  // both close the overlay.
                                  PurchaseFeedback::Hide();
                                  engine::Ref<ModularPanelsContainer> popups = ModularPanelsContainer::Instance();
                                  UI_SkinEntryAttributes* card = self.TryGet();
                                  // Cleared on failure as well, or the card could not try to buy
                                  // again. The pop-ups below do not need the card and appear even
                                  // when it is gone.
                                  if (card != nullptr) card->m_Purchasing = false;
                                  if (!success) {
                                    if (popups) PurchaseFeedback::PopUp(popups->InsufficientFunding);
                                    return;
                                  }
                                  if (popups) PurchaseFeedback::PopUp(popups->PurchaseSkins);
                                  // A bought skin is worn at once. If the card has been destroyed
                                  // meanwhile, the saved skin stays as it was.
                                  if (card != nullptr) card->SelectSkin();
                                });
}

// An empty optional means that the catalogue is not loaded, which differs from a loaded catalogue
// without skins.
UISkinsInventoryManager::Records UISkinsInventoryManager::GetDataLogic() {
  auto catalogue = InventoryCaches::Catalogue();
  if (!catalogue) return std::nullopt;
  std::vector<PlayerSkinDataObject> all;
  for (const auto& [id, s] : catalogue->skinIDs) all.push_back(s);
  return all;
}

void UISkinsInventoryManager::SubscribeEvents() {
  Tarnvale::DataManagement::Database::OnGlobalResultFetched->Subscribe(
      this, &UISkinsInventoryManager::InventoryData_OnResultFetched);
}

void UISkinsInventoryManager::UnsubscribeEvents() {
  Tarnvale::DataManagement::Database::OnGlobalResultFetched->Unsubscribe(
      this, &UISkinsInventoryManager::InventoryData_OnResultFetched);
}

void UISkinsInventoryManager::OnEntriesDataChanged(const Records& datas) {
  engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance();
  auto inventory = InventoryCaches::Inventory();
  // Without an inventory nothing counts as owned, so the sort below then goes by class alone.
  auto owned = [inventory](const PlayerSkinDataObject& s) {
    return inventory && inventory->ownedSkinIDs.count(s.itemID) != 0;
  };
  RebuildCards(
      datas,
      [&](const PlayerSkinDataObject& a, const PlayerSkinDataObject& b) {
        // Lower class index first, and within one class the skins still to be had come before the
        // owned ones. Two skins equal in both give false either way round, as a sort comparison
        // must.
        if (a.itemClass().index != b.itemClass().index) return a.itemClass().index < b.itemClass().index;
        return !owned(a) && owned(b);
      },
      [&](const PlayerSkinDataObject& s) { return items && items->GetSkin(s.itemID); },
      [](UI_SkinEntryAttributes& card, const PlayerSkinDataObject& s) { card.Setup(s); });
}

// The screen does not rebuild on an inventory change; a failed read leaves the saved skin alone.
void UISkinsInventoryManager::InventoryData_OnResultFetched(
    const std::shared_ptr<Tarnvale::DataManagement::Database>& database, bool success) {
  if (!database) return;
  if (auto inventory = std::dynamic_pointer_cast<Tarnvale::DataManagement::InventoryData>(database)) {
    if (success) CheckSavedSkin(inventory->allSkinInInventory);
  } else if (std::dynamic_pointer_cast<Tarnvale::DataManagement::MainCatalogue>(database)) {
    // GetDataLogic reads the cached catalogue, so success is not consulted here; without a
    // catalogue it hands on an empty optional.
    UpdateEntriesData(GetDataLogic());
  }
}

// A saved skin found among the owned ones is kept. Otherwise a random owned skin replaces it: with
// X saved and Y and Z owned, the save ends up with Y or Z.
void UISkinsInventoryManager::CheckSavedSkin(const std::vector<PlayerSkinDataObject>& skins) {
  SaveData& save = InventoryCaches::Save();
  for (const PlayerSkinDataObject& s : skins) {
    if (InventoryCaches::Holds(save.SkinID(), s.itemID)) return;
  }
  if (!skins.empty()) {
    save.SetSkinID(InventoryItemID(HalvernTools::ExtensionMethods::GetRandomItem(skins).itemID));
    return;
  }
  engine::Log::Error(
      "Player does not have any skins in inventory, something must have gone wrong! .. Assigning the first default "
      "skin.");
  engine::Ref<DefaultValuesContainer> defaults = DefaultValuesContainer::Instance();
  if (defaults && defaults->Skin) save.SetSkinID(defaults->Skin->ID);
}

// The old object goes before the new one is looked up, so an unknown ID, an item of another type
// or a missing parent leaves the slot empty instead of showing the former item.
template<class T>
void MainMenuCharacterSkinSpawner::SpawnItem(const InventoryItemID& id, const engine::Ref<engine::Transform>& parent,
                                             engine::Ref<T>& held) {
  if (T* old = held.TryGet()) engine::Destroy(&old->gameObject());
  held = engine::Ref<T>();
  engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance();
  engine::Ref<InventoryItem> item = items ? items->GetItem(id) : engine::Ref<InventoryItem>();
  engine::Ref<T> wanted = item.As<T>();
  engine::Transform* at = parent.TryGet();
  if (!wanted || at == nullptr) return;
  held = engine::Instantiate(wanted, at->position(), at->rotation(), parent);
}

void MainMenuCharacterSkinSpawner::OnEnable() {
  SaveData& save = InventoryCaches::Save();
  // A blank first slot takes over the second slot's weapon: blank and B become B and empty. This
  // runs before the subscriptions below, so the move does not reach this object's own handlers.
  if (save.Item1ID().itemID.find_first_not_of(" \t\r\n") == std::string::npos) {
    save.SetItem1ID(save.Item2ID());
    save.SetItem2ID(InventoryItemID());
  }
  SaveData::OnSkinIDChange->Subscribe(this, &MainMenuCharacterSkinSpawner::SaveData_OnSkinIDChange);
  SaveData::OnItem1IDChange->Subscribe(this, &MainMenuCharacterSkinSpawner::SaveData_OnItem1IDChange);
  SaveData::OnItem2IDChange->Subscribe(this, &MainMenuCharacterSkinSpawner::SaveData_OnItem2IDChange);
  SaveData::OnUtilityIDChange->Subscribe(this, &MainMenuCharacterSkinSpawner::SaveData_OnUtilityIDChange);
}

void MainMenuCharacterSkinSpawner::OnDisable() {
  SaveData::OnSkinIDChange->Unsubscribe(this, &MainMenuCharacterSkinSpawner::SaveData_OnSkinIDChange);
  SaveData::OnItem1IDChange->Unsubscribe(this, &MainMenuCharacterSkinSpawner::SaveData_OnItem1IDChange);
  SaveData::OnItem2IDChange->Unsubscribe(this, &MainMenuCharacterSkinSpawner::SaveData_OnItem2IDChange);
  SaveData::OnUtilityIDChange->Unsubscribe(this, &MainMenuCharacterSkinSpawner::SaveData_OnUtilityIDChange);
}

void MainMenuCharacterSkinSpawner::Start() { RefreshAllItems(); }

// The skin comes first because the weapons hang on transforms that belong to it. A new skin
// therefore needs the weapons and utility spawned again under its own parents, and without a skin
// there is nowhere to put them.
void MainMenuCharacterSkinSpawner::RefreshAllItems() {
  const SaveData& save = InventoryCaches::Save();
  SpawnItem(save.SkinID(), PlayerSkinPosition, *m_PlayerSkin);
  PlayerSkinAttributes* skin = m_PlayerSkin->TryGet();
  if (skin == nullptr) return;
  if (engine::Animator* animator = skin->Animator.TryGet()) animator->Play("Menu Idle");
  if (!save.Item1ID().IsEmpty()) SpawnItem(save.Item1ID(), skin->item1Parent, *m_Weapon1);
  if (!save.Item2ID().IsEmpty()) SpawnItem(save.Item2ID(), skin->item2Parent, *m_Weapon2);
  if (!save.UtilityID().IsEmpty()) SpawnItem(save.UtilityID(), skin->utilityParent, *m_Utility);
}

void MainMenuCharacterSkinSpawner::SaveData_OnSkinIDChange(InventoryItemID) { RefreshAllItems(); }

// Unlike the refresh above, this passes an empty ID on too. SpawnItem destroys the held weapon
// before the lookup, so clearing the slot takes the weapon out of the character's hand.
void MainMenuCharacterSkinSpawner::SaveData_OnItem1IDChange(InventoryItemID id) {
  if (PlayerSkinAttributes* skin = m_PlayerSkin->TryGet()) SpawnItem(id, skin->item1Parent, *m_Weapon1);
}

void MainMenuCharacterSkinSpawner::SaveData_OnItem2IDChange(InventoryItemID id) {
  if (PlayerSkinAttributes* skin = m_PlayerSkin->TryGet()) SpawnItem(id, skin->item2Parent, *m_Weapon2);
}

void MainMenuCharacterSkinSpawner::SaveData_OnUtilityIDChange(InventoryItemID id) {
  if (PlayerSkinAttributes* skin = m_PlayerSkin->TryGet()) SpawnItem(id, skin->utilityParent, *m_Utility);
}
