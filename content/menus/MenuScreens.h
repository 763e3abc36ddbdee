#pragma once

#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace content::menus {

// The popup layouts, as settings assets.
inline constexpr std::string_view kDisplayNamePopup = "Popups/DisplayName";
inline constexpr std::string_view kNewsPopup = "Popups/NewsTitle";
inline constexpr std::string_view kNoWeaponsPopup = "Popups/NoWeaponsSelectedEquipped";
// The purchase outcomes the shop screens show.
inline constexpr std::string_view kPurchaseGemsPopup = "Popups/PurchaseGems";
inline constexpr std::string_view kPurchaseCashPopup = "Popups/PurchaseCash";
inline constexpr std::string_view kPurchaseSkinsPopup = "Popups/PurchaseSkins";
inline constexpr std::string_view kPurchaseLootboxPopup = "Popups/PurchaseLootbox";
inline constexpr std::string_view kInsufficientFundingPopup = "Popups/InsufficientFunding";

// The menu scene's screens: the main menu with its tabs (home, weapons when `weaponsScreen` is given, ranks,
// profile), the matchmaking panel and the matchmaking managers, the popup window and its queue, the level-up popup,
// the back stack and the loading overlay.
void BuildMenuScreens(engine::Ref<engine::GameObject> weaponsScreen = {});

// A popup layout of the menus by its name, as the settings asset that lists the layouts holds it.
engine::Ref<engine::Asset> MenuPopupLayout(std::string_view name);

// What must outlast the menu scene: the map selection, read in the match scene, and the routine host of the room
// handler's timers.
void BuildPersistentMenuObjects();

}  // namespace content::menus
