/*
 * Checks the shipped mixer and the music manager set up from it. The mixer must offer the expected
 * groups in order; the manager must get two different snapshots, one for the menu and one for
 * gameplay. Switching to gameplay music at half volume must then fade one track out and bring the
 * other to full level.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/music/MusicManager.h"
#include "content/music/MainMixer.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "tests/support/CurrentContext.h"

namespace content_music_test {

TEST(ContentMusicTest, MainMixerHasTheGroupsAndBothMoods) {
  test_support::CurrentContext run(test_support::WithGameContent());
  engine::Ref<engine::AudioMixer> mixer = engine::Resources::Load<engine::AudioMixer>(content::music::kMainMixer);
  ASSERT_TRUE(static_cast<bool>(mixer));
  std::vector<std::string> groups;
  // The empty filter matches all groups.
  for (const auto& g : mixer->FindMatchingGroups("")) groups.push_back(g->name());
  EXPECT_EQ(groups, (std::vector<std::string>{"PlayerSFX", "BehindWallsSFX", "FootstepsSFX",
                                              "FootstepsBehindWallsSFX", "Music"}));

  engine::Ref<MusicManager> manager = engine::GameObject::Create("MusicManager")->AddComponent<MusicManager>();
  content::music::SetUpMusicManager(*manager);
  ASSERT_TRUE(static_cast<bool>(manager->MenuMusicSnapshot));
  ASSERT_TRUE(static_cast<bool>(manager->GameplayMusicSnapshot));
  EXPECT_NE(manager->MenuMusicSnapshot, manager->GameplayMusicSnapshot);

  manager->GameplayMusic(0.5f);
  // Sixty steps of 1/30 s make two seconds, time for the transition to finish.
  run.Step(60, 1.0f / 30.0f);
  float volume = 0.0f;
  ASSERT_TRUE(mixer->GetFloat(MusicManager::VolumeParameter, volume));
  // Half volume in decibels: 20 * log10(0.5) = -6.0206.
  EXPECT_NEAR(volume, -6.0206f, 1e-3f);
  // Both variables start at values other than the expected ones, so a read that left them
  // untouched would fail.
  float menuTrack = 0.0f;
  float gameplayTrack = -1.0f;
  ASSERT_TRUE(mixer->GetFloat("MenuTrackVolume", menuTrack));
  ASSERT_TRUE(mixer->GetFloat("GameplayTrackVolume", gameplayTrack));
  EXPECT_EQ(menuTrack, engine::AudioMixer::kMinVolume);
  EXPECT_EQ(gameplayTrack, 0.0f);
}

}  // namespace content_music_test
