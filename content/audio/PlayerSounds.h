#pragma once

#include <string_view>

class BulletRicochetSoundsContainer;
class FootstepSoundsContainer;
class GameSharedSettings;
class PlayerParticleEffectsContainer;

namespace content::audio {

// The footstep dust template.
inline constexpr std::string_view kFootstepDust = "Effects/FootstepDust";

// Fills the containers' lists (each list is replaced, so filling twice changes nothing).
void SetUpFootstepSounds(FootstepSoundsContainer& sounds);
void SetUpRicochetSounds(BulletRicochetSoundsContainer& sounds);
void SetUpPlayerParticles(PlayerParticleEffectsContainer& effects);
// Points the character sound groups at the main mixer's groups.
void SetUpSoundGroups(GameSharedSettings& settings);

}  // namespace content::audio
