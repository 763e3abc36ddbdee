#pragma once

#include <array>
#include <string>
#include <string_view>

// The loot-box models the menus show: timed containers, the free box, bundles and the gem converters. Each
// template is named after the catalog id it stands for.
namespace LootBoxTemplates {

inline constexpr std::string_view CommonBox = "tarnvale.container.common";
inline constexpr std::string_view RareBox = "tarnvale.container.rare";
inline constexpr std::string_view LegendaryBox = "tarnvale.container.legendary";
inline constexpr std::string_view FreeBox = "tarnvale.container.free";
inline constexpr std::string_view StarterBundle = "tarnvale.bundle.starter";
inline constexpr std::string_view SmallGemConverter = "tarnvale.bundle.converter.1";
inline constexpr std::string_view LargeGemConverter = "tarnvale.bundle.converter.2";

inline constexpr std::array<std::string_view, 7> All{CommonBox,     RareBox,           LegendaryBox,     FreeBox,
                                                     StarterBundle, SmallGemConverter, LargeGemConverter};

// Template names: "LootBoxes/" followed by the id.
std::string TemplateName(std::string_view id);

}  // namespace LootBoxTemplates
