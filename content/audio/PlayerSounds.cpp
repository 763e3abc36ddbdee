// The character's footstep and ricochet clips, the footstep dust and the mixer groups they play through.
#include "content/audio/PlayerSounds.h"

#include <string>

#include "app/settings/BulletRicochetSoundsContainer.h"
#include "app/settings/FootstepSoundsContainer.h"
#include "app/settings/GameSharedSettings.h"
#include "app/settings/PlayerParticleEffectsContainer.h"
#include "content/music/MainMixer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Context.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/render/ParticleSystem.h"

namespace content::audio {
namespace {

// Clips per list; the names built below keep two digits only while this stays under ten.
constexpr int kVariants = 3;
constexpr float kStepLength = 0.3f;
constexpr float kRicochetLength = 0.6f;

// Creates numbered clips of one length: the name Ricochet gives Ricochet_01 to Ricochet_03.
FootstepSoundsContainer::ClipList Clips(const std::string& name, float length) {
  FootstepSoundsContainer::ClipList clips;
  for (int i = 1; i <= kVariants; ++i)
    clips.push_back(engine::AudioClip::Create(name + "_0" + std::to_string(i), length));
  return clips;
}

// Overwrites both lists, so a second set-up does not pile up clips. Metal yields
// Footstep_Metal_Walk_01 to _03 and Footstep_Metal_Run_01 to _03.
void Ground(const std::string& ground, FootstepSoundsContainer::ClipList& walking,
            FootstepSoundsContainer::ClipList& running) {
  walking = Clips("Footstep_" + ground + "_Walk", kStepLength);
  running = Clips("Footstep_" + ground + "_Run", kStepLength);
}

// Gives an empty reference when the mixer is null or has no group of exactly this name.
engine::Ref<engine::AudioMixerGroup> Group(engine::AudioMixer* mixer, std::string_view name) {
  if (mixer == nullptr) return {};
  for (const engine::Ref<engine::AudioMixerGroup>& group : mixer->FindMatchingGroups(name)) {
    // The equality test matters wherever the search also returns partial matches: BehindWallsSFX
    // is contained in FootstepsBehindWallsSFX, and the first hit could be the wrong group.
    if (group && group->name() == name) return group;
  }
  return {};
}

// Has to run before SetUpPlayerParticles asks for the template under the same name.
const engine::AutoRegistrar registerDust(engine::RegistrarKind::GameContent, [](engine::Context&) {
  engine::Templates::Register(std::string(kFootstepDust), [](engine::GameObject& root) {
    engine::Ref<engine::ParticleSystem> dust = root.AddComponent<engine::ParticleSystem>();
    // One short burst: a particle born at the end of the 0.1 still lives 0.4, so the effect is
    // over after about 0.5. It neither loops nor starts on waking, so its user has to play it.
    dust->main().duration = 0.1f;
    dust->main().loop = false;
    dust->main().startLifetime = 0.4f;
    dust->main().playOnAwake = false;
  });
});

}  // namespace

// Eight grounds, each with a walking and a running list of three clips, make 48 clips. A further
// ground needs its own pair of lists and a line here.
void SetUpFootstepSounds(FootstepSoundsContainer& s) {
  s.MyFootstepsVolume = 0.8f;
  s.OthersFootstepsVolume = 0.5f;
  Ground("Concrete", s.ConcreteWalkingSounds, s.ConcreteRunningSounds);
  Ground("Metal", s.MetalWalkingSounds, s.MetalRunningSounds);
  Ground("Stone", s.StoneWalkingSounds, s.StoneRunningSounds);
  Ground("Sand", s.SandWalkingSounds, s.SandRunningSounds);
  Ground("Wood", s.WoodWalkingSounds, s.WoodRunningSounds);
  Ground("Marble", s.MarbleWalkingSounds, s.MarbleRunningSounds);
  Ground("Slabs", s.SlabsWalkingSounds, s.SlabsRunningSounds);
  Ground("Water", s.WaterWalkingSounds, s.WaterRunningSounds);
}

void SetUpRicochetSounds(BulletRicochetSoundsContainer& s) { s.RicochetSounds = Clips("Ricochet", kRicochetLength); }

void SetUpPlayerParticles(PlayerParticleEffectsContainer& effects) {
  effects.Footsteps = {engine::Templates::Get<engine::ParticleSystem>(kFootstepDust)};
}

// A group that cannot be found leaves its setting empty instead of stopping the set-up; a null
// mixer empties all four.
void SetUpSoundGroups(GameSharedSettings& settings) {
  engine::Ref<engine::AudioMixer> mixer = engine::Resources::Load<engine::AudioMixer>(music::kMainMixer);
  settings.Mixer_PlayerSFX = Group(mixer.TryGet(), "PlayerSFX");
  settings.Mixer_BehindWallsSFX = Group(mixer.TryGet(), "BehindWallsSFX");
  settings.Mixer_FootstepsSFX = Group(mixer.TryGet(), "FootstepsSFX");
  settings.Mixer_FootstepsBehindWallsSFX = Group(mixer.TryGet(), "FootstepsBehindWallsSFX");
}

}  // namespace content::audio
