#pragma once

#include <string_view>

// Names of the built-in character templates.
namespace CharacterTemplates {

// The fighting character: motor and capsule on the root, health on the capsule's object, the ordered components,
// the local player's input feeder with its device actions, and the MeshRoot and CameraFollowPoint children.
inline constexpr std::string_view Player = "Characters/Player";

// Online: the same character with a network view on its root, the character stream and networked health, death and
// shots, made by name under "Characters/PhotonPlayer/". The human's stays with its creator; the bot's is fed by the
// bot input and may change hands.
inline constexpr std::string_view NetworkPlayer = "Characters/PhotonPlayer/Player";
inline constexpr std::string_view NetworkBot = "Characters/PhotonPlayer/AIPlayer";

}  // namespace CharacterTemplates
