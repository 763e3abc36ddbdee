#pragma once

#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class UIUtilitiesInventoryManager;
class UIWeaponsInventoryManager;

// The inventory screens of the menu and the item-card templates they make their cards from.
namespace content::menus {

inline constexpr std::string_view kWeaponCard = "Menus/WeaponCard";
inline constexpr std::string_view kUtilityCard = "Menus/UtilityCard";

// A card's size in canvas units.
inline constexpr float kCardWidth = 200.0f;
inline constexpr float kCardHeight = 260.0f;

// Each screen fills `parent` (a canvas or a panel): a scroll view with two rows of cards.
engine::Ref<UIWeaponsInventoryManager> BuildWeaponsScreen(engine::Transform& parent);
engine::Ref<UIUtilitiesInventoryManager> BuildUtilitiesScreen(engine::Transform& parent);

}  // namespace content::menus
