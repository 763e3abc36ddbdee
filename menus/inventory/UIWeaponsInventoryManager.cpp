/*
 * Shows weapon cards with stat bars, manages the two weapon slots of the loadout and refills slots
 * whose weapon is lost or used up. Records go from GetDataLogic through the card rebuild into
 * Setup, which fills m_Data, the bars and the state. The save record is the shared truth about the
 * slots: taps and repairs write to it, and cards subscribed to its slot events work out their
 * state again. Drag events lower the shown count without changing m_Data.
 */
#include "menus/inventory/UIWeaponsInventoryManager.h"

#include <algorithm>
#include <cmath>

#include "app/settings/InventoryItemsContainer.h"
#include "app/settings/ItemCardVisualsContainer.h"
#include "engine/core/Destroy.h"
#include "engine/core/Instantiate.h"
#include "menus/inventory/InventoryCaches.h"

namespace {

using CardVisuals::Grey;
using CardVisuals::SetColor;
using CardVisuals::SetText;

const engine::Color kWeaponWhite(1.0f, 1.0f, 1.0f, 1.0f);
const engine::Color kWeaponBlack(0.0f, 0.0f, 0.0f, 1.0f);

// The bar steps of `value` among the catalogue's weapons: 1 to 5, halves to the even step.
int StatBars(float value, float (*stat)(const WeaponDataObject&),
             const Tarnvale::DataManagement::OrderedDict<WeaponDataObject>& weapons) {
  if (weapons.empty()) return 1;
  float low = stat(weapons.begin()->second);
  float high = low;
  for (const auto& [id, w] : weapons) {
    low = std::min(low, stat(w));
    high = std::max(high, stat(w));
  }
  // The ends of the range lose their fraction but the value does not, so the clamp below is
  // needed: weapons from 2.3 to 10.7 give a range of 2 to 10, and a value of 10.7 would land above
  // 1.
  const float min = std::trunc(low);
  const float max = std::trunc(high);
  // Weapons that share one whole number would divide by zero; they get the lowest step instead.
  const float t = min == max ? 0.0f : std::clamp((value - min) / (max - min), 0.0f, 1.0f);
  // With a range of 0 to 8, a value of 3 gives 2.5 and so 2 bars, while 5 gives 3.5 and so 4. This
  // holds in the default rounding mode, which nearbyint follows.
  return static_cast<int>(std::nearbyint(t * 4.0f + 1.0f));
}

// The replacement for a slot: weapons with uses left first, the other slot's weapon last, then common before
// rare, then the lower level; empty when the player has none.
std::string PickWeapon(const std::vector<WeaponDataObject>& weapons, const InventoryItemID& otherSlot) {
  // Holds pointers into the caller's list, so nothing is copied while sorting; the ID is returned
  // as a string of its own.
  std::vector<const WeaponDataObject*> pool;
  for (const WeaponDataObject& w : weapons) {
    if (w.remainingUses > 0) pool.push_back(&w);
  }
  // Used-up weapons are considered only when no weapon has uses left.
  if (pool.empty()) {
    for (const WeaponDataObject& w : weapons) pool.push_back(&w);
  }
  auto key = [&](const WeaponDataObject* w) {
    // Far above the class indexes it competes with, 1000 sends the other slot's weapon to the end
    // of the pool. It can still be picked when it is alone there, and the caller has to deal with
    // that.
    return InventoryCaches::Holds(otherSlot, w->itemID) ? 1000 : w->itemClass().index;
  };
  // A stable sort keeps the inventory's order between weapons of equal class and level, so the
  // same list gives the same pick.
  std::stable_sort(pool.begin(), pool.end(), [&](const WeaponDataObject* a, const WeaponDataObject* b) {
    if (key(a) != key(b)) return key(a) < key(b);
    return a->level < b->level;
  });
  return pool.empty() ? std::string() : pool.front()->itemID;
}

const WeaponDataObject* FindWeapon(const std::vector<WeaponDataObject>& weapons, const InventoryItemID& id) {
  // An empty slot gives the same answer as a weapon the player does not have, so the caller
  // handles both alike. The pointer returned is into the list passed in.
  if (id.IsEmpty()) return nullptr;
  for (const WeaponDataObject& w : weapons) {
    if (w.itemID == id.itemID) return &w;
  }
  return nullptr;
}

}  // namespace

// With 5 bars and an amount of 3, bars 0 to 2 are filled and 3 and 4 are not. The loop runs over
// the bars, so an amount beyond their number just fills them all.
void WeaponStatController::SetFill(int amount) {
  m_Filled = amount;
  for (std::size_t i = 0; i < fillBars.size(); ++i) {
    if (engine::Image* bar = fillBars[i].TryGet()) bar->sprite = static_cast<int>(i) < amount ? filled : unfilled;
  }
}

// Finds the group on first use and remembers it, so callers need not wait for a start step. One is
// added only if the object has none.
engine::CanvasGroup* UI_WeaponEntryAttributes::Group() {
  if (!*m_CanvasGroup) {
    m_CanvasGroup = GetComponent<engine::CanvasGroup>();
    if (!*m_CanvasGroup) m_CanvasGroup = gameObject().AddComponent<engine::CanvasGroup>();
  }
  return m_CanvasGroup->TryGet();
}

// Cards also follow both weapon slots. A tap on one card can change the standing of two others,
// which repaint themselves through these events instead of being searched for in a list.
void UI_WeaponEntryAttributes::OnEnable() {
  DraggableUI::OnCreateCopyInstance->Subscribe(this, &UI_WeaponEntryAttributes::OnCopyCreated);
  DraggableUI::OnDeleteCopyInstance->Subscribe(this, &UI_WeaponEntryAttributes::OnCopyChanged);
  SaveData::OnItem1IDChange->Subscribe(this, &UI_WeaponEntryAttributes::OnSlotChanged);
  SaveData::OnItem2IDChange->Subscribe(this, &UI_WeaponEntryAttributes::OnSlotChanged);
}

void UI_WeaponEntryAttributes::OnDisable() {
  DraggableUI::OnCreateCopyInstance->Unsubscribe(this, &UI_WeaponEntryAttributes::OnCopyCreated);
  DraggableUI::OnDeleteCopyInstance->Unsubscribe(this, &UI_WeaponEntryAttributes::OnCopyChanged);
  SaveData::OnItem1IDChange->Unsubscribe(this, &UI_WeaponEntryAttributes::OnSlotChanged);
  SaveData::OnItem2IDChange->Unsubscribe(this, &UI_WeaponEntryAttributes::OnSlotChanged);
}

// Passes on just the weapon found under the ID; the record itself is looked up again in the
// overload below.
void UI_WeaponEntryAttributes::Setup(const WeaponDataObject& weaponData) {
  engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance();
  engine::Ref<InventoryItem> item = items ? items->GetWeapon(weaponData.itemID) : engine::Ref<InventoryItem>();
  Setup(item.As<WeaponController>());
}

void UI_WeaponEntryAttributes::Setup(const engine::Ref<WeaponController>& controller) {
  m_Initialized = true;
  WeaponController* weapon = controller.TryGet();
  const std::string id = weapon != nullptr ? weapon->ID.itemID : std::string();
  // A card lying in a merge keeps the record it has, so a new Setup does not replace it with the
  // first owned weapon of the same ID.
  if (m_CurrentState != "In Merge" && !id.empty()) {
    if (const WeaponDataObject* owned = CardVisuals::FirstOwned(&Tarnvale::DataManagement::InventoryData::ownedWeaponIDs, id)) {
      m_Data = *owned;
    } else if (auto catalogue = InventoryCaches::Catalogue()) {
      if (auto* record = dynamic_cast<WeaponDataObject*>(catalogue->FindItem(id))) m_Data = *record;
    }
  }

  if (engine::Image* picture = WeaponImage.TryGet()) {
    picture->sprite = SpriteId(GetItemIcon(engine::Ref<InventoryItem>(weapon), &m_Data));
  }
  CardVisuals::ApplyClass(m_Data, RarityImageBackground, GradientBackground, RarityText);
  UpdateQuantityText(m_Data.remainingUses);
  SetText(SpreadCountText, "x" + std::to_string(m_Data.BulletsPerShotSpread()));
  SetText(LevelText, "LVL " + std::to_string(m_Data.level));

  // Setup can run again on the same card, so the icons of the last run go first; otherwise they
  // would add up.
  for (const engine::Ref<engine::GameObject>& icon : *m_BurstIcons) engine::Destroy(icon);
  m_BurstIcons->clear();
  if (engine::GameObject* prefab = burstIconPrefab.TryGet()) {
    const int bursts = static_cast<int>(m_Data.private_burst_count);
    for (int i = 0; i < bursts; ++i) {
      engine::Ref<engine::GameObject> clone =
          engine::Instantiate(burstIconPrefab, prefab->transform().parent(), false);
      // Clones go under the template's own parent and are switched on one by one, so the template
      // can itself stay inactive. A burst count of zero or less makes none.
      clone->SetActive(true);
      m_BurstIcons->push_back(clone);
    }
  }
  FillStats();
  RefreshState();
  if (engine::Animator* a = Animator.TryGet()) a->SetInteger("State", 1);
}

// Bars stay as they are while the catalogue is not loaded.
void UI_WeaponEntryAttributes::FillStats() {
  auto catalogue = InventoryCaches::Catalogue();
  if (!catalogue) return;
  // Pairs a bar with the function that reads its stat. The same function reads this weapon and the
  // catalogue's, so value and range are measured alike.
  struct Bar {
    engine::Ref<WeaponStatController> controller;
    float (*stat)(const WeaponDataObject&);
  };
  const Bar bars[] = {
      {FireRateStat, [](const WeaponDataObject& w) { return w.public_firerate; }},
      {ReloadRateStat, [](const WeaponDataObject& w) { return w.public_reload_speed; }},
      {RangeRateStat, [](const WeaponDataObject& w) { return w.public_range; }},
      {AccuracyRateStat, [](const WeaponDataObject& w) { return w.public_accuracy; }},
  };
  for (const Bar& bar : bars) {
    if (WeaponStatController* c = bar.controller.TryGet()) {
      c->SetFill(StatBars(bar.stat(m_Data), bar.stat, catalogue->weaponIDs));
    }
  }
}

bool UI_WeaponEntryAttributes::IsOwned() {
  auto inventory = InventoryCaches::Inventory();
  return inventory && inventory->ownedWeaponIDs.count(m_Data.itemID) != 0;
}

bool UI_WeaponEntryAttributes::IsUnlocked() {
  // An owned weapon is open at any rank; otherwise reaching unlock_level exactly is enough.
  return IsOwned() || InventoryCaches::PlayerRank() >= m_Data.unlock_level;
}

void UI_WeaponEntryAttributes::RefreshState() {
  if (!IsUnlocked()) {
    SetState("Locked");
    return;
  }
  const SaveData& save = InventoryCaches::Save();
  const bool inSlot = InventoryCaches::Holds(save.Item1ID(), m_Data.itemID) ||
                      InventoryCaches::Holds(save.Item2ID(), m_Data.itemID);
  // Uses are checked before the slots, so a used-up weapon reads as unavailable even while it sits
  // in a slot. A utility card decides the other way round.
  const bool usedUp = m_Data.remainingUses <= 0;
  if (usedUp) {
    SetState("Unavailable");
  } else {
    SetState(inSlot ? "Selected" : "Available");
  }
}

void UI_WeaponEntryAttributes::SetState(const std::string& state) {
  // The base class changes the state first; the colours and texts below are laid on top of that.
  InventoryUIElementBase<WeaponDataObject>::SetState(state);
  if (state == "Locked") {
    SetColor(GradientBackground, Grey(0.25f));
    SetColor(WeaponImage, kWeaponBlack);
    SetText(LockedText, "Unlock at level " + std::to_string(m_Data.unlock_level));
  } else if (state == "Selected") {
    SetColor(GradientBackground, kWeaponWhite);
    SetColor(WeaponImage, kWeaponWhite);
    const SaveData& save = InventoryCaches::Save();
    // The first slot is asked first, so a weapon saved in both would read "Selected 1". The plain
    // text is for a card set to this state while in neither slot.
    if (InventoryCaches::Holds(save.Item1ID(), m_Data.itemID)) {
      SetText(SelectedText, "Selected 1");
    } else if (InventoryCaches::Holds(save.Item2ID(), m_Data.itemID)) {
      SetText(SelectedText, "Selected 2");
    } else {
      SetText(SelectedText, "Selected");
    }
  } else if (state == "Unavailable") {
    SetColor(GradientBackground, Grey(0.5f));
    SetColor(WeaponImage, Grey(0.25f));
  } else if (state == "Timer") {
    SetColor(GradientBackground, kWeaponWhite);
    SetColor(WeaponImage, kWeaponWhite);
  }
}

void UI_WeaponEntryAttributes::OnClicked() {
  if (!m_Initialized) return;
  SaveData& save = InventoryCaches::Save();
  // A copy is taken before the slots are written, because the setters can make this card refresh
  // its state while the tap is still being handled.
  const InventoryItemID id(m_Data.itemID);
  if (m_CurrentState == "Available") {
    // The new weapon enters slot 1 and pushes the old one to slot 2: with A and B saved, a tap on
    // C gives C and A. With slot 1 empty the second stays, so empty and B become C and B. Slot 2
    // has to be written first, or A would be lost.
    if (!save.Item1ID().IsEmpty()) save.SetItem2ID(save.Item1ID());
    save.SetItem1ID(id);
    OnWeaponSelected->Invoke(m_Data.itemID);
  } else if (m_CurrentState == "Selected") {
    // A weapon already in slot 1 has nowhere to move. One in slot 2 trades places: A and B become
    // B and A after a tap on B. Between the two writes both slots hold A for a moment.
    if (InventoryCaches::Holds(save.Item1ID(), m_Data.itemID)) return;
    const InventoryItemID first = save.Item1ID();
    save.SetItem2ID(first);
    save.SetItem1ID(id);
  } else if (m_CurrentState == "In Merge") {
    // The tap returns the card from the merge, and the refresh then decides its state from the
    // current uses and slots.
    if (engine::Ref<DraggableUI> drag = GetComponent<DraggableUI>()) drag->GoToOriginalParent();
    RefreshState();
  }
}

void UI_WeaponEntryAttributes::UpdateQuantityText(int quantity) {
  SetText(QuantityText, "x" + std::to_string(quantity));
  if (engine::GameObject* stack = multiStackVisual.TryGet()) stack->SetActive(quantity > 1);
}

void UI_WeaponEntryAttributes::UI_ToggleInfo() {
  // Remembered in the flag, so that EnableInteraction can bring back the info side after a freeze.
  m_InfoToggled = !*m_InfoToggled;
  if (engine::Animator* a = Animator.TryGet()) a->SetInteger("State", *m_InfoToggled ? 2 : 1);
}

void UI_WeaponEntryAttributes::DisableInteraction() {
  if (engine::Animator* a = Animator.TryGet()) a->SetInteger("State", 0);
  if (engine::CanvasGroup* g = Group()) {
    g->blocksRaycasts = false;
    g->interactable = false;
  }
}

void UI_WeaponEntryAttributes::EnableInteraction() {
  // Restores the side the card showed before it was frozen: 2 with the info open, 1 without.
  if (engine::Animator* a = Animator.TryGet()) a->SetInteger("State", *m_InfoToggled ? 2 : 1);
  if (engine::CanvasGroup* g = Group()) {
    g->blocksRaycasts = true;
    g->interactable = true;
  }
}

// The ID passed in is not needed: the card may have entered or left either slot, so the refresh
// reads both from the save.
void UI_WeaponEntryAttributes::OnSlotChanged(InventoryItemID) { RefreshState(); }

void UI_WeaponEntryAttributes::OnCopyCreated(engine::Ref<DraggableUI> from, engine::Ref<DraggableUI> copy) {
  if (!from || &from->gameObject() != &gameObject()) return;
  if (DraggableUI* c = copy.TryGet()) {
    if (engine::Ref<UI_WeaponEntryAttributes> card = c->GetComponent<UI_WeaponEntryAttributes>()) {
      // The copy carries a single use and shows "x1"; the source's own count is lowered afterwards
      // in OnCopyChanged.
      card->UpdateQuantityText(1);
      if (engine::Animator* a = card->Animator.TryGet()) a->SetInteger("State", 1);
    }
  }
  OnCopyChanged(from, copy);
}

void UI_WeaponEntryAttributes::OnCopyChanged(engine::Ref<DraggableUI> from, engine::Ref<DraggableUI>) {
  if (!from || &from->gameObject() != &gameObject()) return;
  // m_Data stays untouched and the copies still out are subtracted each time, so a returned copy
  // raises the count by itself. With 2 uses and 1 copy out the card shows "x1"; with both out it
  // turns invisible and takes no input, yet stays subscribed.
  const int left = m_Data.remainingUses - static_cast<int>(from->CopiedInstances->size());
  UpdateQuantityText(left);
  if (engine::CanvasGroup* g = Group()) {
    g->alpha = left > 0 ? 1.0f : 0.0f;
    g->blocksRaycasts = left > 0;
    g->interactable = left > 0;
  }
}

UIWeaponsInventoryManager::Records UIWeaponsInventoryManager::GetDataLogic() {
  // The optional stays empty until the data is loaded, which keeps "not known yet" apart from
  // "owns nothing".
  if (m_CurrentTab == Tab::Mine) {
    auto inventory = InventoryCaches::Inventory();
    if (!inventory) return std::nullopt;
    return inventory->allWeaponInInventory;
  }
  auto catalogue = InventoryCaches::Catalogue();
  if (!catalogue) return std::nullopt;
  std::vector<WeaponDataObject> all;
  for (const auto& [id, w] : catalogue->weaponIDs) all.push_back(w);
  return all;
}

void UIWeaponsInventoryManager::SubscribeEvents() {
  Tarnvale::DataManagement::Database::OnGlobalResultFetched->Subscribe(
      this, &UIWeaponsInventoryManager::InventoryData_OnResultFetched);
}

void UIWeaponsInventoryManager::UnsubscribeEvents() {
  Tarnvale::DataManagement::Database::OnGlobalResultFetched->Unsubscribe(
      this, &UIWeaponsInventoryManager::InventoryData_OnResultFetched);
}

void UIWeaponsInventoryManager::UI_SetTab(int index) {
  // Index 1 opens the whole catalogue; other values open the player's own weapons.
  m_CurrentTab = index == 1 ? Tab::All : Tab::Mine;
  UpdateEntriesData(GetDataLogic());
}

void UIWeaponsInventoryManager::OnEntriesDataChanged(const Records& datas) {
  engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance();
  RebuildCards(
      datas,
      [](const WeaponDataObject& a, const WeaponDataObject& b) {
        // More uses come first, which puts used-up weapons at the end; class and level only break
        // ties. With equal uses, class 0 at level 9 still precedes class 1 at level 1.
        if (a.remainingUses != b.remainingUses) return a.remainingUses > b.remainingUses;
        if (a.itemClass().index != b.itemClass().index) return a.itemClass().index < b.itemClass().index;
        return a.level < b.level;
      },
      [&](const WeaponDataObject& w) { return items && items->GetWeapon(w.itemID); },
      [&](UI_WeaponEntryAttributes& card, const WeaponDataObject& w) {
        card.Setup(w);
        if (engine::Ref<DraggableUI> drag = card.GetComponent<DraggableUI>()) drag->ControllerKey(DraggableControllerKey);
      });
}

// A failed read says nothing about what the player owns (the first one even brings an empty cache), so only a
// good one repairs the loadout.
void UIWeaponsInventoryManager::InventoryData_OnResultFetched(
    const std::shared_ptr<Tarnvale::DataManagement::Database>& database, bool success) {
  if (!database) return;
  if (auto inventory = std::dynamic_pointer_cast<Tarnvale::DataManagement::InventoryData>(database)) {
    // The redraw comes before the repair. Slots changed by the repair reach the enabled cards
    // through their slot events, so the list is not rebuilt a second time.
    if (m_CurrentTab == Tab::Mine) UpdateEntriesData(GetDataLogic());
    if (success) RepairLoadout(inventory->allWeaponInInventory);
  } else if (std::dynamic_pointer_cast<Tarnvale::DataManagement::MainCatalogue>(database)) {
    if (m_CurrentTab == Tab::All) UpdateEntriesData(GetDataLogic());
  }
}

void UIWeaponsInventoryManager::RepairLoadout(const std::vector<WeaponDataObject>& weapons) {
  SaveData& save = InventoryCaches::Save();
  // Both weapons are looked up before anything is written. Repairing slot 1 leaves slot 2 alone,
  // so the second result still holds when its turn comes.
  const WeaponDataObject* first = FindWeapon(weapons, save.Item1ID());
  const WeaponDataObject* second = FindWeapon(weapons, save.Item2ID());
  if (first == nullptr || first->remainingUses <= 0) {
    const std::string pick = PickWeapon(weapons, save.Item2ID());
    // The pick equals the other slot's weapon only when nothing else was left to choose. The slot
    // is then emptied so that one weapon does not fill both: with A in slot 2 as the sole weapon
    // with uses, slot 1 ends up empty.
    save.SetItem1ID(InventoryCaches::Holds(save.Item2ID(), pick) ? InventoryItemID() : InventoryItemID(pick));
  }
  if (second == nullptr || second->remainingUses <= 0) {
    // Reads slot 1 again after its repair, so the fresh pick is avoided. With both slots empty and
    // A and B of one class, A at the lower level, slot 1 gets A and slot 2 then gets B.
    const std::string pick = PickWeapon(weapons, save.Item1ID());
    save.SetItem2ID(InventoryCaches::Holds(save.Item1ID(), pick) ? InventoryItemID() : InventoryItemID(pick));
  }
}
