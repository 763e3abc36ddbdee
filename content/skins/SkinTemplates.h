#pragma once

#include <string_view>

// Names of the skin templates.
namespace SkinTemplates {

inline constexpr std::string_view Soldier = "Skins/Soldier";

}  // namespace SkinTemplates
