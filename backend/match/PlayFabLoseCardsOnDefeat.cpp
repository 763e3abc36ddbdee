/*
 * Charges the local player one use of each equipped item after a lost match and gathers the three
 * outcomes in one record. The results state starts a routine, which checks the mode and the
 * outcome at the end of the frame and calls ConsumeSlot for two weapons and the utility. Each slot
 * ends in Settle, at once or when the backend answers, and the last one to settle raises
 * OnConsumeOnDefeatFinished. An item with no uses left also changes the save record, so that the
 * next loadout does not name it.
 */
#include "backend/match/PlayFabLoseCardsOnDefeat.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/items/InventoryItemID.h"
#include "app/save/SaveDataManager.h"
#include "app/shared/GameSharedData.h"
#include "backend/Database.h"
#include "backend/GameDataManager.h"
#include "backend/match/MatchStateChangeListener.h"
#include "combat/match/MatchManager.h"
#include "engine/core/Log.h"

namespace {

using LoseCardsSlot = std::optional<std::string> PlayFabLoseCardsOnDefeatResults::*;

// The first cached record of `itemID`; null without one (or without a cache).
template<class Record>
const Record* FirstOwnedRecordOf(const std::vector<Record>& records, const std::string& itemID) {
  // The result points into the caller's list and is good only while that list is unchanged.
  for (const Record& record : records) {
    if (record.itemID == itemID) return &record;
  }
  return nullptr;
}

}  // namespace

void PlayFabLoseCardsOnDefeatResults::CheckIfAllIsHere(
    const std::function<void(const PlayFabLoseCardsOnDefeatResults&)>& callback) {
  // The test is whether a slot holds a value, not whether its text is empty: "" from a failed
  // consumption counts as settled.
  if (hasBeenInvoked || !weaponID1 || !weaponID2 || !utilityID) return;
  hasBeenInvoked = true;
  if (callback) callback(*this);
}

void PlayFabLoseCardsOnDefeat::OnEnable() {
  MatchManager::OnStateChanged->Subscribe(this, &PlayFabLoseCardsOnDefeat::MatchManager_OnStateChanged);
}

void PlayFabLoseCardsOnDefeat::OnDisable() {
  MatchManager::OnStateChanged->Unsubscribe(this, &PlayFabLoseCardsOnDefeat::MatchManager_OnStateChanged);
}

void PlayFabLoseCardsOnDefeat::Start() { m_PlayFabLoseCardsOnDefeatResults = PlayFabLoseCardsOnDefeatResults(); }

void PlayFabLoseCardsOnDefeat::MatchManager_OnStateChanged(MatchState, MatchState newState) {
  // A second results state of the same match must not cost a second use.
  if (*m_Handled || newState != MatchState::Results) return;
  if (MatchStateChangeListener::CurrentTwoTeamsMatch() == nullptr) return;
  m_Handled = true;
  StartRoutine(HandleAtEndOfFrame());
}

engine::Routine PlayFabLoseCardsOnDefeat::HandleAtEndOfFrame() {
  co_await engine::WaitForEndOfFrame();
  HandleCardsLoseOnResultsScreen();
}

void PlayFabLoseCardsOnDefeat::HandleCardsLoseOnResultsScreen() {
  const engine::Ref<MatchManager> hub = MatchManager::Instance();
  if (!hub) return;
  const engine::Ref<IMatchController> controller = hub->CurrentMatchController();
  // Only a lost online round deathmatch wears the items down.
  const engine::Object* mode = controller ? controller.TryGetObject() : nullptr;
  const auto* match = dynamic_cast<const ITwoTeamsMatch*>(controller.TryGet());
  if (mode == nullptr || match == nullptr || !mode->IsA("DM_2PhotonTeamsMultiplayer")) return;
  // A win or a draw leaves here with no slot settled, so IsReady stays false and the event is not
  // raised. A screen should wait for the record only after a defeat.
  if (match->CurrentMatchResults().Result != MatchResultArgs::MatchResults::EnemyTeam) return;

  // The ids come from the shared data of the match, while the refills below write to the save
  // record. Changing the saved loadout therefore does not alter what is charged here.
  const std::string weapon1 = GameSharedData::slot1ID().ToString();
  const std::string weapon2 = GameSharedData::slot2ID().ToString();
  const std::string utility = GameSharedData::utilityID().ToString();
  // The answers may arrive after the scene is gone, so the callbacks hold a reference and test it
  // before each use.
  const engine::Ref<PlayFabLoseCardsOnDefeat> self(this);
  // Requested one after the other; the answers settle their own slots in any order.
  ConsumeSlot(weapon1, true, &PlayFabLoseCardsOnDefeatResults::weaponID1, [self] {
    if (self) self->RefillWeaponSlot(1);
  });
  ConsumeSlot(weapon2, true, &PlayFabLoseCardsOnDefeatResults::weaponID2, [self] {
    if (self) self->RefillWeaponSlot(2);
  });
  ConsumeSlot(utility, false, &PlayFabLoseCardsOnDefeatResults::utilityID, [self] {
    if (self) self->EmptyUtilitySlot();
  });
}

void PlayFabLoseCardsOnDefeat::ConsumeSlot(const std::string& equippedID, bool weapon, LoseCardsSlot slot,
                                           NoRemainingUses refill) {
  if (equippedID.empty()) {
    // No request is needed. With all three slots empty, the third call settles the record and
    // raises the event without the backend being asked.
    Settle(slot, PlayFabLoseCardsOnDefeatResults::kEmptySlot);
    return;
  }
  const ItemDataBase* item = nullptr;
  if (GameDataManager::IsInitialized()) {
    if (const auto& inventory = GameDataManager::Instance()->InventoryData()) {
      // Inventory records are matched by item id, and the first one is charged even if the player
      // owns several of the same item. The casts give both branches one pointer type.
      item = weapon ? static_cast<const ItemDataBase*>(FirstOwnedRecordOf(inventory->allWeaponInInventory, equippedID))
                    : static_cast<const ItemDataBase*>(FirstOwnedRecordOf(inventory->allUtilityInInventory, equippedID));
    }
  }
  if (item == nullptr) {
    // Nothing owned to consume: nothing is shown as lost.
    engine::Log::Warning("Item: " + equippedID + " is not in the inventory; no use is consumed");
    Settle(slot, std::string());
    return;
  }
  const engine::Ref<PlayFabLoseCardsOnDefeat> self(this);
  ConsumeItem(
      *item, std::move(refill),
      [self, slot](const std::string& itemID) {
        if (self) self->Settle(slot, itemID);
      },
      // A failed consumption cost nothing; settling it lets the results screen show the other slots.
      [self, slot] {
        if (self) self->Settle(slot, std::string());
      });
}

void PlayFabLoseCardsOnDefeat::ConsumeItem(const ItemDataBase& item, NoRemainingUses NoRemainingUsesCallback,
                                           ConsumeSuccess OnConsumeSeccess, ConsumeFailure OnConsumeFailed) {
  if (!GameDataManager::IsInitialized()) {
    engine::Log::Info("Item: " + item.itemID + " has failed to be consumed");
    if (OnConsumeFailed) OnConsumeFailed();
    return;
  }
  // Copied because the answer can come after this call has returned, when the item reference may
  // no longer be good.
  const std::string itemID = item.itemID;
  const std::string instanceID = item.itemInstanceID;
  const engine::Ref<PlayFabLoseCardsOnDefeat> self(this);
  GameDataManager::Instance()->ConsumeItem(
      instanceID, 1,
      [self, itemID, instanceID, NoRemainingUsesCallback, OnConsumeSeccess, OnConsumeFailed](
          bool success, const std::optional<services::backend::ConsumeItemResult>& result) {
        if (!success || !result) {
          engine::Log::Info("Item: " + itemID + " has failed to be consumed");
          if (OnConsumeFailed) OnConsumeFailed();
          return;
        }
        engine::Log::Info("Item: " + itemID + " has been consumed successfully");
        // The slot is settled before any refill. If it is the last one, listeners of
        // OnConsumeOnDefeatFinished run while the save record still names the item that ran out.
        if (OnConsumeSeccess) OnConsumeSeccess(itemID);
        if (result->RemainingUses > 0) return;
        // Has to come before the refill callback, which skips the instances in this set. Otherwise
        // the item just used up could be chosen again.
        if (self) self->m_UsedUpInstances->insert(instanceID);
        if (NoRemainingUsesCallback) NoRemainingUsesCallback();
      });
}

void PlayFabLoseCardsOnDefeat::Settle(LoseCardsSlot slot, std::string value) {
  PlayFabLoseCardsOnDefeatResults& results = m_PlayFabLoseCardsOnDefeatResults;
  // The first value wins; a later answer for the same slot changes nothing and cannot raise the
  // event again.
  if (results.*slot) return;
  results.*slot = std::move(value);
  results.CheckIfAllIsHere(
      [](const PlayFabLoseCardsOnDefeatResults& ready) { OnConsumeOnDefeatFinished->Invoke(ready); });
}

void PlayFabLoseCardsOnDefeat::RefillWeaponSlot(int slot) {
  ::SaveData& save = SaveDataManager::SaveData();
  // Read from the save record at this moment, so when both weapons run out, the second refill sees
  // what the first one chose and avoids it.
  const std::string other = (slot == 1 ? save.Item2ID() : save.Item1ID()).ToString();
  std::vector<const WeaponDataObject*> candidates;
  if (GameDataManager::IsInitialized()) {
    if (const auto& inventory = GameDataManager::Instance()->InventoryData()) {
      // The cache is the one from before the consumption: what ran out is still listed.
      for (const WeaponDataObject& weapon : inventory->allWeaponInInventory) {
        if (m_UsedUpInstances->count(weapon.itemInstanceID) == 0) candidates.push_back(&weapon);
      }
    }
  }
  const auto rank = [&other](const WeaponDataObject* w) {
    // Lower ranks are preferred, and 1000 puts the other slot's weapon behind classes of a lower
    // index. With B in the other slot, A of class 2 level 3 ranks (2, 3), C of class 2 level 1
    // ranks (2, 1) and B of level 5 ranks (1000, 5), so C is chosen.
    return std::make_pair(!other.empty() && w->itemID == other ? 1000 : w->itemClass().index, w->level);
  };
  // Stable, so weapons equal in class and level keep their inventory order and the same inventory
  // gives the same choice.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&rank](const WeaponDataObject* a, const WeaponDataObject* b) { return rank(a) < rank(b); });
  std::string chosen = candidates.empty() ? std::string() : candidates.front()->itemID;
  // The player owns no other weapon: the slot is left empty rather than doubling the other one.
  if (chosen == other) chosen.clear();
  if (slot == 1) {
    save.SetItem1ID(InventoryItemID(chosen));
  } else {
    save.SetItem2ID(InventoryItemID(chosen));
  }
}

void PlayFabLoseCardsOnDefeat::EmptyUtilitySlot() { SaveDataManager::SaveData().SetUtilityID(InventoryItemID()); }
