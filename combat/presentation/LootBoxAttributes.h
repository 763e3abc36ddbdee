#pragma once

#include "app/items/InventoryItem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"

// The component of every loot-box template the menus show.
class LootBoxAttributes : public InventoryItem {
  ENGINE_TYPE(LootBoxAttributes, "Tarnvale.Gameplay.LootBoxAttributes", InventoryItem)

 public:
  LootBoxAttributes() = default;

  engine::Ref<engine::Animator> Animator;
};
