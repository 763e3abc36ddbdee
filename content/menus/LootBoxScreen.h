#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class LootBoxUIClaimPanelController;
class SelectingLootBoxItemButton;
class UILootBoxInventoryManager;
class UILootBoxsPanelController;

// The loot-box screen of the menu: four container slots, the free box's slot, the store row with
// its details panel and the reveal panel over them.
namespace content::menus {

inline constexpr int kContainerSlots = 4;

struct LootBoxScreen {
  engine::Ref<UILootBoxInventoryManager> slots;
  engine::Ref<LootBoxUIClaimPanelController> reveal;
  engine::Ref<UILootBoxsPanelController> details;
  std::vector<engine::Ref<SelectingLootBoxItemButton>> store;
};

// Fills `parent`, hidden; the claim manager and the reveal panel come with it.
LootBoxScreen BuildLootBoxScreen(engine::Transform& parent);

// The menu scene's part: the screen on its own canvas.
void BuildLootBoxScreens();

}  // namespace content::menus
