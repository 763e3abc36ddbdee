/*
 * Drives the music manager through direct calls and through trigger components, then reads the
 * outcome back from a mixer. The fixture builds a mixer with two exposed parameters and two
 * snapshots that differ in Track, and hands them to a manager. A volume ends up in the Volume
 * parameter as decibels, while the choice of music shows as a snapshot transition that advances as
 * Step moves time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/music/MusicManager.h"
#include "app/music/MusicTriggerPlayer.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"

namespace music_test {

using engine::AudioMixer;
using engine::GameObject;
using engine::Ref;

class MusicTest : public test_support::ContextFixture {
 protected:

  void SetUp() override {
    mixer = AudioMixer::Create("Music Mixer");
    mixer->ExposeParameter("Volume", 0.0f);
    mixer->ExposeParameter("Track", 0.0f);
    auto menu = mixer->AddSnapshot("Menu");
    menu->SetValue("Track", 0.0f);
    auto gameplay = mixer->AddSnapshot("Gameplay");
    gameplay->SetValue("Track", -20.0f);

    manager = GameObject::Create("MusicManager")->AddComponent<MusicManager>();
    manager->Mixer = mixer;
    manager->MenuMusicSnapshot = menu;
    manager->GameplayMusicSnapshot = gameplay;
  }

  float Get(const char* parameter) const {
    // Starting from NaN makes a failed read fail the caller's EXPECT_NEAR as well, because NaN is
    // within no tolerance.
    float v = NAN;
    EXPECT_TRUE(mixer->GetFloat(parameter, v));
    return v;
  }

  std::string Target() const {
    auto weights = mixer->targetSnapshotWeights();
    // A name comes back only when a single snapshot holds the full weight of 1, so comparing with
    // it also rules out a blend.
    if (weights.size() != 1 || weights[0].second != 1.0f) return "mixed";
    return weights[0].first;
  }

  Ref<MusicTriggerPlayer> Trigger(MusicType type, float volume) {
    Ref<GameObject> go = GameObject::Create("Trigger");
    // Deactivated before the component is added, so Type and Volume are in place when a test
    // enables the object.
    go->SetActive(false);
    Ref<MusicTriggerPlayer> t = go->AddComponent<MusicTriggerPlayer>();
    t->Type = type;
    t->Volume = volume;
    return t;
  }

  Ref<AudioMixer> mixer;
  Ref<MusicManager> manager;
};

TEST_F(MusicTest, VolumeIsSetInDecibelsWithSilenceAtTheMixerFloor) {
  // The conversion is 20 * log10(volume): 0.5 gives about -6.02 and 0.1 gives -20. Zero and
  // negative volumes have no finite logarithm, so the mixer floor is expected for them.
  const std::vector<std::pair<float, float>> cases = {
      {1.0f, 0.0f}, {0.5f, -6.0206f}, {0.1f, -20.0f}, {0.0f, AudioMixer::kMinVolume}, {-0.5f, AudioMixer::kMinVolume}};
  for (const auto& [volume, db] : cases) {
    manager->MenuMusic(volume);
    EXPECT_NEAR(Get("Volume"), db, 1e-3f) << "volume " << volume;
  }
  EXPECT_TRUE(std::isinf(MusicManager::LinearToDecibels(0.0f)));
  EXPECT_LT(MusicManager::LinearToDecibels(0.0f), 0.0f);
}

TEST_F(MusicTest, EachMoodMovesTheMixerToItsSnapshotAloneOverOneSecond) {
  manager->GameplayMusic(1.0f);
  EXPECT_EQ(Target(), "Gameplay");
  EXPECT_TRUE(mixer->isTransitioning());
  // Five steps of 0.1 make half of the one-second transition, so Track is halfway from 0 to -20.
  Step(5, 0.1f);
  EXPECT_NEAR(Get("Track"), -10.0f, 1e-3f);
  Step(5, 0.1f);
  EXPECT_FALSE(mixer->isTransitioning());
  EXPECT_NEAR(Get("Track"), -20.0f, 1e-3f);

  manager->MenuMusic(0.5f);
  EXPECT_EQ(Target(), "Menu");
  Step(10, 0.1f);
  EXPECT_NEAR(Get("Track"), 0.0f, 1e-3f);
}

TEST_F(MusicTest, TriggerActsEachTimeItsObjectIsEnabledAndTheLastOneWins) {
  Ref<MusicTriggerPlayer> menu = Trigger(MusicType::Menu, 1.0f);
  Ref<MusicTriggerPlayer> gameplay = Trigger(MusicType::Gameplay, 0.1f);
  EXPECT_FALSE(mixer->isTransitioning());  // nothing happens while inactive

  menu->gameObject().SetActive(true);
  gameplay->gameObject().SetActive(true);
  EXPECT_EQ(Target(), "Gameplay");
  EXPECT_NEAR(Get("Volume"), -20.0f, 1e-3f);

  menu->gameObject().SetActive(false);
  menu->gameObject().SetActive(true);
  EXPECT_EQ(Target(), "Menu");
  EXPECT_NEAR(Get("Volume"), 0.0f, 1e-3f);
}

TEST_F(MusicTest, ManagerMadeOnDemandHasNoMixerAndDoesNothing) {
  // From here on another context is current, so the manager prepared in SetUp is not the one that
  // Instance() finds.
  test_support::CurrentContext other;
  engine::testing::LogCapture logs;
  Ref<MusicTriggerPlayer> trigger = Trigger(MusicType::Gameplay, 1.0f);
  trigger->gameObject().SetActive(true);
  Ref<MusicManager> made = MusicManager::Instance();
  ASSERT_TRUE(static_cast<bool>(made));
  EXPECT_TRUE(made->Mixer.IsNull());
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "no mixer"));
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);
}

}  // namespace music_test
