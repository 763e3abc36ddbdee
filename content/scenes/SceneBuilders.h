#pragma once

#include <string_view>

#include "engine/core/Scene.h"

namespace content::scenes {

inline constexpr std::string_view kBootScene = "Scenes/Boot.scene";
inline constexpr std::string_view kCoreScene = "Scenes/Core.scene";
inline constexpr std::string_view kOtherScene = "Scenes/Other.scene";
inline constexpr std::string_view kMainMenuScene = "Scenes/MainMenu.scene";

// The objects of each scene of the build. The scene table (SceneTable.cpp) lists them with their kinds.
void BuildBootScene(engine::Scene scene);
void BuildCoreScene(engine::Scene scene);
void BuildOtherScene(engine::Scene scene);
void BuildMainMenuScene(engine::Scene scene);

}  // namespace content::scenes
