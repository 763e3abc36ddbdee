/*
 * Shows utility cards, puts a tapped one in the single utility slot and keeps the counts right
 * while copies are dragged out. A fetch result or a tab change passes the records from
 * GetDataLogic to UpdateEntriesData, and rebuilding the cards runs Setup on them. Setup copies the
 * record into m_Data, from which the state, the texts and the drag count are worked out. The drag
 * events are shared by the cards, so a handler first checks that the dragged object is its own.
 */
#include "menus/inventory/UIUtilitiesInventoryManager.h"

#include <algorithm>
#include <exception>

#include "app/settings/InventoryItemsContainer.h"
#include "engine/core/Log.h"
#include "menus/inventory/InventoryCaches.h"

void UI_UtilityEntryAttributes::Start() {
  // Takes a group already on the object before adding one, so the card does not end up with two
  // that disagree.
  if (!*m_CanvasGroup) m_CanvasGroup = GetComponent<engine::CanvasGroup>();
  if (!*m_CanvasGroup) m_CanvasGroup = gameObject().AddComponent<engine::CanvasGroup>();
  entries->push_back(engine::Ref<UI_UtilityEntryAttributes>(this));
}

void UI_UtilityEntryAttributes::OnDestroy() {
  auto& list = *entries;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const engine::Ref<UI_UtilityEntryAttributes>& e) {
                              return !e || e.TryGet() == this;
                            }),
             list.end());
}

// Paired with OnDisable: a disabled card stops hearing drags, and its count then stays as it was.
void UI_UtilityEntryAttributes::OnEnable() {
  DraggableUI::OnCreateCopyInstance->Subscribe(this, &UI_UtilityEntryAttributes::OnCopyCreated);
  DraggableUI::OnDeleteCopyInstance->Subscribe(this, &UI_UtilityEntryAttributes::OnCopyChanged);
}

void UI_UtilityEntryAttributes::OnDisable() {
  DraggableUI::OnCreateCopyInstance->Unsubscribe(this, &UI_UtilityEntryAttributes::OnCopyCreated);
  DraggableUI::OnDeleteCopyInstance->Unsubscribe(this, &UI_UtilityEntryAttributes::OnCopyChanged);
}

void UI_UtilityEntryAttributes::Setup(const UtilityDataObject& weaponData) {
  // A standard exception from one card is logged here, so the rebuild can go on to the next card.
  try {
    engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance();
    engine::Ref<InventoryItem> item = items ? items->GetUtility(weaponData.itemID) : engine::Ref<InventoryItem>();
    Setup(item.As<WeaponController>());
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
}

void UI_UtilityEntryAttributes::Setup(const engine::Ref<WeaponController>& controller) {
  WeaponController* utility = controller.TryGet();
  // Without a controller the card hides itself. It returns before m_Initialized is set, so a card
  // that was not set up before also ignores taps.
  if (utility == nullptr) {
    gameObject().SetActive(false);
    return;
  }
  m_Initialized = true;
  const std::string& id = utility->ID.itemID;
  // A blank ID skips the lookup and leaves m_Data as it is. Otherwise the player's own record,
  // with its uses and level, is preferred to the catalogue's.
  if (id.find_first_not_of(" \t\r\n") != std::string::npos) {
    if (const UtilityDataObject* owned =
            CardVisuals::FirstOwned(&Tarnvale::DataManagement::InventoryData::ownedUtilityIDs, id)) {
      m_Data = *owned;
    } else if (auto catalogue = InventoryCaches::Catalogue()) {
      if (auto* record = dynamic_cast<UtilityDataObject*>(catalogue->FindItem(id))) m_Data = *record;
    }
  }
  if (engine::Image* picture = UtilityImage.TryGet()) {
    picture->sprite = SpriteId(GetItemIcon(engine::Ref<InventoryItem>(utility), &m_Data));
  }
  CardVisuals::ApplyClass(m_Data, RarityImageBackground, GradientBackground, RarityText);
  UpdateQuantityText(m_Data.remainingUses);
  CardVisuals::SetText(LevelText, "LVL " + std::to_string(m_Data.level));
  RefreshState();
  // The same value that EnableInteraction sets; DisableInteraction sets 0.
  if (engine::Animator* a = Animator.TryGet()) a->SetInteger("State", 1);
}

bool UI_UtilityEntryAttributes::IsOwned() {
  auto inventory = InventoryCaches::Inventory();
  return inventory && inventory->ownedUtilityIDs.count(m_Data.itemID) != 0;
}

bool UI_UtilityEntryAttributes::IsUnlocked() {
  return IsOwned() || InventoryCaches::PlayerRank() >= m_Data.unlock_level;
}

// Being saved is checked before the uses, so a saved utility with no uses left still reads as
// selected here. Uses matter just for an unlocked utility outside the slot: 1 makes it available,
// 0 unavailable.
void UI_UtilityEntryAttributes::RefreshState() {
  if (!IsUnlocked()) {
    SetState("Locked");
  } else if (InventoryCaches::Holds(InventoryCaches::Save().UtilityID(), m_Data.itemID)) {
    SetState("Selected");
  } else {
    SetState(m_Data.remainingUses > 0 ? "Available" : "Unavailable");
  }
}

void UI_UtilityEntryAttributes::OnClicked() {
  if (!m_Initialized) return;
  if (m_CurrentState == "Available") {
    SetState("Selected");
    // Takes the mark from the card selected before. Frozen cards are passed over, and the search
    // stops at the first match because there is one utility slot to give up.
    for (const engine::Ref<UI_UtilityEntryAttributes>& e : *entries) {
      UI_UtilityEntryAttributes* other = e.TryGet();
      if (other != nullptr && other != this && !*other->m_InteractionDisabled &&
          other->m_CurrentState == "Selected") {
        other->SetState("Available");
        break;
      }
    }
    // Listeners called here run before the save changes and can still read the former utility from
    // it.
    OnUtilitySelected->Invoke(m_Data.itemID);
    InventoryCaches::Save().SetUtilityID(InventoryItemID(m_Data.itemID));
  } else if (m_CurrentState == "In Merge") {
    // A tap takes the card back out of the merge. Its state is then worked out afresh, since the
    // slot or the uses may have changed meanwhile.
    if (engine::Ref<DraggableUI> drag = GetComponent<DraggableUI>()) drag->GoToOriginalParent();
    RefreshState();
  }
}

void UI_UtilityEntryAttributes::UpdateQuantityText(int quantity) {
  CardVisuals::SetText(QuantityText, "x" + std::to_string(quantity));
  // The stack picture needs at least two: 3 shows "x3" with the stack, 1 shows "x1" without it.
  if (engine::GameObject* stack = multiStackVisual.TryGet()) stack->SetActive(quantity > 1);
}

// Stops input but leaves alpha alone, so the card stays visible. The flag also keeps OnClicked of
// another card from changing this one's state.
void UI_UtilityEntryAttributes::DisableInteraction() {
  m_InteractionDisabled = true;
  if (engine::Animator* a = Animator.TryGet()) a->SetInteger("State", 0);
  if (!*m_CanvasGroup) m_CanvasGroup = GetComponent<engine::CanvasGroup>();
  if (!*m_CanvasGroup) m_CanvasGroup = gameObject().AddComponent<engine::CanvasGroup>();
  (*m_CanvasGroup)->blocksRaycasts = false;
  (*m_CanvasGroup)->interactable = false;
}

void UI_UtilityEntryAttributes::EnableInteraction() {
  m_InteractionDisabled = false;
  if (engine::Animator* a = Animator.TryGet()) a->SetInteger("State", 1);
  if (!*m_CanvasGroup) m_CanvasGroup = GetComponent<engine::CanvasGroup>();
  if (!*m_CanvasGroup) m_CanvasGroup = gameObject().AddComponent<engine::CanvasGroup>();
  (*m_CanvasGroup)->blocksRaycasts = true;
  (*m_CanvasGroup)->interactable = true;
}

void UI_UtilityEntryAttributes::OnCopyCreated(engine::Ref<DraggableUI> from, engine::Ref<DraggableUI> copy) {
  // Comparing the addresses of the game objects tells whether the drag started on this very card
  // and not on another with the same utility.
  if (!from || &from->gameObject() != &gameObject()) return;
  if (DraggableUI* c = copy.TryGet()) {
    if (engine::Ref<UI_UtilityEntryAttributes> card = c->GetComponent<UI_UtilityEntryAttributes>()) {
      // A copy stands for one use, whatever count it took over from its source.
      card->UpdateQuantityText(1);
      if (engine::Animator* a = card->Animator.TryGet()) a->SetInteger("State", 1);
    }
  }
  OnCopyChanged(from, copy);
}

void UI_UtilityEntryAttributes::OnCopyChanged(engine::Ref<DraggableUI> from, engine::Ref<DraggableUI>) {
  if (!from || &from->gameObject() != &gameObject()) return;
  // Copies still out are taken off the uses: of 3 uses with 2 copies out, "x1" is shown, and a
  // third copy brings it to 0. The card is then made invisible and deaf to input but not disabled,
  // because OnDisable would drop the subscription that reports a copy coming back.
  const int left = m_Data.remainingUses - static_cast<int>(from->CopiedInstances->size());
  UpdateQuantityText(left);
  if (!*m_CanvasGroup) m_CanvasGroup = GetComponent<engine::CanvasGroup>();
  if (engine::CanvasGroup* g = m_CanvasGroup->TryGet()) {
    g->alpha = left > 0 ? 1.0f : 0.0f;
    g->blocksRaycasts = left > 0;
    g->interactable = left > 0;
  }
}

UIUtilitiesInventoryManager::Records UIUtilitiesInventoryManager::GetDataLogic() {
  // An inventory that is not loaded gives an empty optional, not an empty list, so the two cases
  // stay apart.
  if (m_CurrentTab == Tab::Owned) {
    auto inventory = InventoryCaches::Inventory();
    if (!inventory) return std::nullopt;
    return inventory->allUtilityInInventory;
  }
  auto catalogue = InventoryCaches::Catalogue();
  if (!catalogue) return std::nullopt;
  std::vector<UtilityDataObject> all;
  for (const auto& [id, u] : catalogue->utilityIDs) all.push_back(u);
  return all;
}

void UIUtilitiesInventoryManager::SubscribeEvents() {
  Tarnvale::DataManagement::Database::OnGlobalResultFetched->Subscribe(
      this, &UIUtilitiesInventoryManager::InventoryData_OnResultFetched);
}

void UIUtilitiesInventoryManager::UnsubscribeEvents() {
  Tarnvale::DataManagement::Database::OnGlobalResultFetched->Unsubscribe(
      this, &UIUtilitiesInventoryManager::InventoryData_OnResultFetched);
}

void UIUtilitiesInventoryManager::UI_SetTab(int index) {
  // An index other than 1 falls back to the owned tab.
  m_CurrentTab = index == 1 ? Tab::All : Tab::Owned;
  UpdateEntriesData(GetDataLogic());
}

void UIUtilitiesInventoryManager::OnEntriesDataChanged(const Records& datas) {
  engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance();
  RebuildCards(
      datas,
      [](const UtilityDataObject& a, const UtilityDataObject& b) {
        // Most uses first, then the lower class index, then the lower level. A utility with 5 uses
        // precedes one with 2 whatever their classes; the class counts only between equal uses.
        if (a.remainingUses != b.remainingUses) return a.remainingUses > b.remainingUses;
        if (a.itemClass().index != b.itemClass().index) return a.itemClass().index < b.itemClass().index;
        return a.level < b.level;
      },
      [&](const UtilityDataObject& u) { return items && items->GetUtility(u.itemID); },
      [&](UI_UtilityEntryAttributes& card, const UtilityDataObject& u) {
        card.Setup(u);
        if (engine::Ref<DraggableUI> drag = card.GetComponent<DraggableUI>()) drag->ControllerKey(DraggableControllerKey);
      });
}

// As on the weapons screen, a failed read leaves the saved utility alone.
void UIUtilitiesInventoryManager::InventoryData_OnResultFetched(
    const std::shared_ptr<Tarnvale::DataManagement::Database>& database, bool success) {
  if (!database) return;
  if (auto inventory = std::dynamic_pointer_cast<Tarnvale::DataManagement::InventoryData>(database)) {
    // The list is redrawn only when the open tab shows the data that arrived. A failed read
    // redraws too; just the check of the saved utility needs success.
    if (m_CurrentTab == Tab::Owned) UpdateEntriesData(GetDataLogic());
    if (success) CheckSavedUtility(inventory->allUtilityInInventory);
  } else if (std::dynamic_pointer_cast<Tarnvale::DataManagement::MainCatalogue>(database)) {
    if (m_CurrentTab == Tab::All) UpdateEntriesData(GetDataLogic());
  }
}

void UIUtilitiesInventoryManager::CheckSavedUtility(const std::vector<UtilityDataObject>& utilities) {
  SaveData& save = InventoryCaches::Save();
  // An empty slot is a valid loadout, so unlike the skin it is not filled for the player.
  if (save.UtilityID().IsEmpty()) return;
  for (const UtilityDataObject& u : utilities) {
    // The first record with the saved ID settles the matter: with uses left the save stays, with
    // none the loop ends and the slot is cleared, as it is when no record matches.
    if (u.itemID == save.UtilityID().itemID) {
      if (u.remainingUses > 0) return;
      break;
    }
  }
  save.SetUtilityID(InventoryItemID());
}
