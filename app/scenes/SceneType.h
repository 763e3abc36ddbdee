#pragma once

#include <cstdint>
#include <string_view>

// The kind of a scene of the build, as the scene table records it.
enum class SceneType : std::int32_t { Boot = 0, Core = 1, UI = 2, GamePlay = 3, Other = 4 };

std::string_view SceneTypeName(SceneType type);
