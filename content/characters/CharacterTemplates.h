#pragma once

#include <string_view>

// Names of the built-in character templates.
namespace CharacterTemplates {

// The fighting character: motor and capsule on the root, health on the capsule's object, the ordered components,
// the local player's input feeder with its device actions, and the MeshRoot and CameraFollowPoint children.
inline constexpr std::string_view Player = "Characters/Player";

}  // namespace CharacterTemplates
