#pragma once

#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class MainMenuCharacterSkinSpawner;
class UISkinsInventoryManager;
class UIUtilitiesInventoryManager;
class UIWeaponsInventoryManager;

// The inventory screens of the menu and the item-card templates they make their cards from.
namespace content::menus {

inline constexpr std::string_view kWeaponCard = "Menus/WeaponCard";
inline constexpr std::string_view kUtilityCard = "Menus/UtilityCard";
inline constexpr std::string_view kSkinCard = "Menus/SkinCard";

// A card's size in canvas units.
inline constexpr float kCardWidth = 200.0f;
inline constexpr float kCardHeight = 260.0f;

// Each screen fills `parent` (a canvas or a panel): a scroll view with two rows of cards.
engine::Ref<UIWeaponsInventoryManager> BuildWeaponsScreen(engine::Transform& parent);
engine::Ref<UIUtilitiesInventoryManager> BuildUtilitiesScreen(engine::Transform& parent);
engine::Ref<UISkinsInventoryManager> BuildSkinsScreen(engine::Transform& parent);

// The menu scene's part: the three inventory screens (hidden until opened) on their own canvas, and the preview
// character. Returns the weapons screen, which the main menu's weapons tab opens.
engine::Ref<UIWeaponsInventoryManager> BuildInventoryScreens();

// The preview character's stand, a root object of the active scene; the spawner starts disabled.
engine::Ref<MainMenuCharacterSkinSpawner> BuildMenuCharacter();

}  // namespace content::menus
