/*
 * Each check fetches the card from its own object and answers true when the drag may go ahead;
 * with no such card it answers false.
 */
#include "menus/inventory/CardDragProcessors.h"

bool DraggableProcessor_Weapons_BlockLocked::Process() {
  engine::Ref<UI_WeaponEntryAttributes> card = GetComponent<UI_WeaponEntryAttributes>();
  return card && card->IsUnlocked();
}

bool DraggableProcessor_Weapons_BlockNoRemainingUses::Process() {
  engine::Ref<UI_WeaponEntryAttributes> card = GetComponent<UI_WeaponEntryAttributes>();
  // Both conditions must hold: an owned weapon with 1 use left passes, one with 0 does not.
  return card && card->IsOwned() && card->Data().remainingUses > 0;
}

bool DraggableProcessor_Utilities_BlockLocked::Process() {
  engine::Ref<UI_UtilityEntryAttributes> card = GetComponent<UI_UtilityEntryAttributes>();
  return card && card->IsUnlocked();
}

bool DraggableProcessor_Utilities_BlockNoRemainingUses::Process() {
  engine::Ref<UI_UtilityEntryAttributes> card = GetComponent<UI_UtilityEntryAttributes>();
  return card && card->IsOwned() && card->Data().remainingUses > 0;
}
