#pragma once

#include <string_view>

class MusicManager;

namespace content::music {

// The game's one mixer: groups PlayerSFX, BehindWallsSFX, FootstepsSFX, FootstepsBehindWallsSFX and Music, the
// exposed music "Volume" and the snapshots "Menu" and "Gameplay".
inline constexpr std::string_view kMainMixer = "Audio/MainMixer";
inline constexpr std::string_view kMenuSnapshot = "Menu";
inline constexpr std::string_view kGameplaySnapshot = "Gameplay";

// Points a scene's music manager at the main mixer and its two snapshots.
void SetUpMusicManager(MusicManager& manager);

}  // namespace content::music
