/*
 * Builds item cards from ids. The spawner turns the saved loadout into full inventory cards with
 * interaction disabled, and keeps them in a list so that the next enable can destroy them. The
 * simplified card instead fills its own images and text, taking the picture from the item template
 * and the level and class from the catalogue, so either source may be missing without stopping the
 * other.
 */
#include "menus/inventory/MatchmakingInventoryItemsSpawner.h"

#include "app/settings/InventoryItemsContainer.h"
#include "app/settings/ItemCardVisualsContainer.h"
#include "engine/core/Destroy.h"
#include "menus/inventory/InventoryCaches.h"

// A saved weapon without a template gets no card; a utility without one gets a hidden card.
void MatchmakingInventoryItemsSpawner::OnEnable() {
  const SaveData& save = InventoryCaches::Save();
  const InventoryItemID weapons[] = {save.Item1ID(), save.Item2ID()};
  const InventoryItemID utility = save.UtilityID();
  // The old cards go before the container is checked, so without a container the screen ends up
  // empty and does not show a stale loadout.
  for (const engine::Ref<engine::GameObject>& go : *m_Objects) engine::Destroy(go);
  m_Objects->clear();
  engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance();
  if (!items) return;
  for (const InventoryItemID& id : weapons) {
    // An empty slot is skipped and leaves no gap: with only weapon 2 saved, its card comes first.
    if (id.IsEmpty() || !WeaponEntryPrefab) continue;
    engine::Ref<WeaponController> weapon = items->GetWeapon(id).As<WeaponController>();
    if (!weapon) continue;
    engine::Ref<UI_WeaponEntryAttributes> card = SpawnEntry(WeaponEntryPrefab, Parent);
    card->Setup(weapon);
    card->DisableInteraction();
    m_Objects->push_back(engine::Ref<engine::GameObject>(&card->gameObject()));
  }
  if (!utility.IsEmpty() && UtilityEntryPrefab) {
    engine::Ref<UI_UtilityEntryAttributes> card = SpawnEntry(UtilityEntryPrefab, Parent);
    // The template is passed on unchecked, unlike for the weapons above, because Setup also
    // handles a null one.
    card->Setup(items->GetUtility(utility).As<WeaponController>());
    card->DisableInteraction();
    m_Objects->push_back(engine::Ref<engine::GameObject>(&card->gameObject()));
  }
}

void UISimplifiedItem::Setup(const std::string& itemID) {
  engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance();
  engine::Ref<InventoryItem> item = items ? items->GetItem(itemID) : engine::Ref<InventoryItem>();
  if (auto catalogue = InventoryCaches::Catalogue()) {
    engine::Ref<ItemCardVisualsContainer> visuals = ItemCardVisualsContainer::Instance();
    auto show = [&](const LevelItemDataBase& record) {
      // Set before the visuals are checked, so the level shows even when there are no class
      // sprites to apply.
      CardVisuals::SetText(LevelText, "LVL " + std::to_string(record.level));
      const auto c = static_cast<std::size_t>(record.itemClass().index);
      if (!visuals) return;
      // Each sprite list is checked against the class index on its own, so a short list leaves
      // only its own image unchanged.
      if (c < visuals->GradientSprites.size() && Gradient) Gradient->sprite = SpriteId(visuals->GradientSprites[c]);
      if (c < visuals->CardRaritySprites.size() && ClassBackground) {
        ClassBackground->sprite = SpriteId(visuals->CardRaritySprites[c]);
      }
    };
    // The id alone does not tell the kind of item, so both maps are searched; an id in neither
    // leaves level and colours as they are.
    if (auto w = catalogue->weaponIDs.find(itemID); w != catalogue->weaponIDs.end()) show(w->second);
    if (auto u = catalogue->utilityIDs.find(itemID); u != catalogue->utilityIDs.end()) show(u->second);
  }
  // Without a template the picture stays as it is.
  if (item && WeaponIcon) WeaponIcon->sprite = SpriteId(item->itemIcon);
}
