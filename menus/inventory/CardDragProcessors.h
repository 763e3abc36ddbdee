/*
 * Declares the conditions under which an inventory card may be dragged, one class per rule and
 * card kind. Process answers for the card on the same object, with true letting the drag go ahead.
 * The lock rule and the uses rule do not consult each other, so an object that needs both must
 * carry both.
 */
#pragma once

#include "menus/dragdrop/DraggableUI.h"
#include "menus/inventory/UIUtilitiesInventoryManager.h"
#include "menus/inventory/UIWeaponsInventoryManager.h"

// A locked weapon's card never starts a drag.
class DraggableProcessor_Weapons_BlockLocked : public DraggableProcessorBase {
  ENGINE_TYPE(DraggableProcessor_Weapons_BlockLocked, "DraggableProcessor_Weapons_BlockLocked", DraggableProcessorBase)

 public:
  DraggableProcessor_Weapons_BlockLocked() = default;
  DraggableProcessor_Weapons_BlockLocked(const DraggableProcessor_Weapons_BlockLocked&) = default;
  // Asks the card at each call, so the answer follows its present state.
  bool Process() override;
};

// Only a weapon the player owns with uses left drags.
class DraggableProcessor_Weapons_BlockNoRemainingUses : public DraggableProcessorBase {
  ENGINE_TYPE(DraggableProcessor_Weapons_BlockNoRemainingUses, "DraggableProcessor_Weapons_BlockNoRemainingUses",
              DraggableProcessorBase)

 public:
  DraggableProcessor_Weapons_BlockNoRemainingUses() = default;
  DraggableProcessor_Weapons_BlockNoRemainingUses(const DraggableProcessor_Weapons_BlockNoRemainingUses&) = default;
  bool Process() override;
};

// The lock rule for utility cards; remaining uses play no part in it.
class DraggableProcessor_Utilities_BlockLocked : public DraggableProcessorBase {
  ENGINE_TYPE(DraggableProcessor_Utilities_BlockLocked, "DraggableProcessor_Utilities_BlockLocked",
              DraggableProcessorBase)

 public:
  DraggableProcessor_Utilities_BlockLocked() = default;
  DraggableProcessor_Utilities_BlockLocked(const DraggableProcessor_Utilities_BlockLocked&) = default;
  bool Process() override;
};

// The uses rule for utility cards: the player must own the utility and have at least one use left.
class DraggableProcessor_Utilities_BlockNoRemainingUses : public DraggableProcessorBase {
  ENGINE_TYPE(DraggableProcessor_Utilities_BlockNoRemainingUses, "DraggableProcessor_Utilities_BlockNoRemainingUses",
              DraggableProcessorBase)

 public:
  DraggableProcessor_Utilities_BlockNoRemainingUses() = default;
  DraggableProcessor_Utilities_BlockNoRemainingUses(const DraggableProcessor_Utilities_BlockNoRemainingUses&) =
      default;
  bool Process() override;
};
