#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/items/InventoryItemID.h"
#include "app/save/SaveData.h"
#include "app/save/SaveDataManager.h"
#include "backend/Database.h"
#include "backend/GameDataManager.h"
#include "app/settings/ItemCardVisualsContainer.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/inventory/InventoryUIElementCore.h"

// What the inventory screens read: the current caches (null while not loaded, or without a data manager) and the
// save record.
namespace InventoryCaches {

inline std::shared_ptr<Tarnvale::DataManagement::InventoryData> Inventory() {
  if (!GameDataManager::IsInitialized() || !GameDataManager::Instance()) return nullptr;
  return GameDataManager::Instance()->InventoryData();
}

inline std::shared_ptr<Tarnvale::DataManagement::MainCatalogue> Catalogue() {
  if (!GameDataManager::IsInitialized() || !GameDataManager::Instance()) return nullptr;
  return GameDataManager::Instance()->MainCatalogue();
}

inline std::int64_t PlayerRank() {
  if (!GameDataManager::IsInitialized() || !GameDataManager::Instance()) return 0;
  return GameDataManager::Instance()->GetPlayerRank();
}

inline SaveData& Save() { return SaveDataManager::SaveData(); }

// Whether a saved id is set and names `id`.
inline bool Holds(const InventoryItemID& saved, const std::string& id) { return !saved.IsEmpty() && saved.itemID == id; }

}  // namespace InventoryCaches

// Small dressing helpers shared by the item cards.
namespace CardVisuals {

inline engine::Color Grey(float x) { return engine::Color(x, x, x, 1.0f); }

inline void SetColor(const engine::Ref<engine::Image>& image, const engine::Color& color) {
  if (engine::Image* i = image.TryGet()) i->color = color;
}

inline void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.TryGet()) t->text = value;
}

// Rarity frame, gradient and rarity name by the record's class; a part missing from the visuals stays.
inline void ApplyClass(const ItemDataBase& data, const engine::Ref<engine::Image>& frame,
                       const engine::Ref<engine::Image>& gradient, const engine::Ref<engine::Text>& name) {
  engine::Ref<ItemCardVisualsContainer> visuals = ItemCardVisualsContainer::Instance();
  if (!visuals) return;
  const auto c = static_cast<std::size_t>(data.itemClass().index);
  if (c < visuals->CardRaritySprites.size() && frame) frame->sprite = SpriteId(visuals->CardRaritySprites[c]);
  if (c < visuals->GradientSprites.size() && gradient) gradient->sprite = SpriteId(visuals->GradientSprites[c]);
  if (c < visuals->RarityNames.size()) SetText(name, visuals->RarityNames[c]);
}

// The player's first instance of `id` in the inventory cache's order; null when not owned or not loaded.
template<class T>
const T* FirstOwned(Tarnvale::DataManagement::InventoryData::Owned<T> Tarnvale::DataManagement::InventoryData::*owned,
                    const std::string& id) {
  auto inventory = InventoryCaches::Inventory();
  if (!inventory || id.empty()) return nullptr;
  auto it = ((*inventory).*owned).find(id);
  if (it == ((*inventory).*owned).end() || it->second.empty()) return nullptr;
  return &it->second.begin()->second;
}

}  // namespace CardVisuals
