#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class UtilitiesUpgradeController;
class WeaponsUpgradeFuseController;

// The merge screens of the menu: two drop slots, the start and claim buttons of each state, the price and timer
// texts, and the result panel.
namespace content::menus {

// The drop key the list screens' cards use to reach each merge screen's slots.
inline constexpr const char* kWeaponMergeKey = "weapon_merge";
inline constexpr const char* kUtilityMergeKey = "utility_merge";

// Each screen fills `parent` and starts hidden; its slots join the drag-and-drop manager under its key (a manager
// is made when the scene has none).
engine::Ref<WeaponsUpgradeFuseController> BuildWeaponsMergeScreen(engine::Transform& parent);
engine::Ref<UtilitiesUpgradeController> BuildUtilitiesMergeScreen(engine::Transform& parent);

// The menu scene's part: both merge screens on their own canvas.
void BuildMergeScreens();

}  // namespace content::menus
