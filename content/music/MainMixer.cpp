/*
 * Registers a builder for the game's mixer and hands the result to a music manager. The registrar
 * stores the builder under the mixer's path, and SetUpMusicManager later loads that path and looks
 * up both snapshots by the names the builder used, so registration has to come first.
 */
#include "content/music/MainMixer.h"

#include <string>

#include "app/music/MusicManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Context.h"
#include "engine/core/Resources.h"

namespace content::music {
namespace {

// Each mood's track plays in the Music group; the snapshots bring one track up and the other down.
constexpr const char* kMenuTrack = "MenuTrackVolume";
constexpr const char* kGameplayTrack = "GameplayTrackVolume";

const engine::AutoRegistrar registrar(engine::RegistrarKind::GameContent, [](engine::Context&) {
  engine::Resources::Register<engine::AudioMixer>(std::string(kMainMixer), [](engine::AudioMixer& mixer) {
    for (const char* group : {"PlayerSFX", "BehindWallsSFX", "FootstepsSFX", "FootstepsBehindWallsSFX", "Music"}) {
      mixer.AddGroup(group);
    }
    mixer.ExposeParameter(MusicManager::VolumeParameter, 0.0f);
    mixer.ExposeParameter(kMenuTrack, 0.0f);
    // The starting levels equal the Menu snapshot: menu track at 0, gameplay track at the minimum.
    mixer.ExposeParameter(kGameplayTrack, engine::AudioMixer::kMinVolume);
    engine::Ref<engine::AudioMixerSnapshot> menu = mixer.AddSnapshot(std::string(kMenuSnapshot));
    menu->SetValue(kMenuTrack, 0.0f);
    menu->SetValue(kGameplayTrack, engine::AudioMixer::kMinVolume);
    engine::Ref<engine::AudioMixerSnapshot> gameplay = mixer.AddSnapshot(std::string(kGameplaySnapshot));
    gameplay->SetValue(kMenuTrack, engine::AudioMixer::kMinVolume);
    gameplay->SetValue(kGameplayTrack, 0.0f);
  });
});

}  // namespace

void SetUpMusicManager(MusicManager& manager) {
  manager.Mixer = engine::Resources::Load<engine::AudioMixer>(kMainMixer);
  // Without a mixer there is nothing to search, so the manager's snapshot fields keep the values
  // they had.
  if (!manager.Mixer) return;
  manager.MenuMusicSnapshot = manager.Mixer->FindSnapshot(kMenuSnapshot);
  manager.GameplayMusicSnapshot = manager.Mixer->FindSnapshot(kGameplaySnapshot);
}

}  // namespace content::music
