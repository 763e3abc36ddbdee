/*
 * Starts sounds through the static AudioManager calls and checks how long each sound object lives,
 * how the options reach its AudioSource and when an end callback runs. Time moves in
 * quarter-second frames through Step, so lifetimes turn into small frame counts. A sound is its
 * own object, destroyed after its lifetime, while the manager object comes into being for sounds
 * with a callback. The source list is static, so tests read it without holding a manager.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Destroy.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"
#include "toolkit/effects/AudioManager.h"

namespace audiomanager_test {

using engine::Vector3;
using HalvernTools::AudioManager;
using HalvernTools::AudioPlayOptions;

class AudioManagerTest : public test_support::ContextFixture {
 protected:
  AudioManagerTest() { frameLength = 0.25f; }
  void SetUp() override {
    shot = engine::AudioClip::Create("Shot", 1.0f);
    reload = engine::AudioClip::Create("Reload", 2.0f);
  }

  engine::Ref<engine::AudioClip> shot;
  engine::Ref<engine::AudioClip> reload;
};

TEST_F(AudioManagerTest, DefaultSoundIsStereoAtTheOriginAndLivesForTheClip) {
  engine::Ref<engine::AudioSource> s = AudioManager::Play(shot);
  ASSERT_TRUE(static_cast<bool>(s));
  EXPECT_EQ(s->name(), "Shot");
  EXPECT_EQ(s->clip(), shot);
  EXPECT_EQ(s->transform().position(), Vector3());
  EXPECT_EQ(s->spatialBlend(), 0.0f);
  EXPECT_EQ(s->priority(), 128);
  EXPECT_FALSE(s->loop());
  EXPECT_TRUE(s->isPlaying());
  ASSERT_EQ(engine::AudioBackend::Current().PlayedClip("Shot").size(), 1u);
  // Only a sound with a callback needs the manager object.
  EXPECT_TRUE(engine::FindObjectOfType<AudioManager>(true).IsNull());

  // The lifetime comes from the clip, 1 s here: the object is still there after three frames and
  // gone after two more.
  Step(3);  // 0.75 s
  EXPECT_TRUE(static_cast<bool>(s));
  Step(2);
  EXPECT_FALSE(static_cast<bool>(s));
}

TEST_F(AudioManagerTest, NoClipLogsAndMakesNothing) {
  engine::testing::LogCapture log;
  // A null clip gives a null source and an error line, so a caller has to test the result before
  // using it.
  EXPECT_TRUE(AudioManager::Play(engine::Ref<engine::AudioClip>()).IsNull());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No Audio Clip Given"));
  EXPECT_TRUE(AudioManager::audioSources().empty());
}

TEST_F(AudioManagerTest, OptionsAreAppliedAndTheCallersRecordIsLeftAlone) {
  auto parent = engine::GameObject::Create("Gun");
  // The parent is off the origin so that world and local positions differ: taken as local, {1, 2,
  // 3} would end up at (1, 7, 3).
  parent->transform().SetPosition({0, 5, 0});
  AudioPlayOptions options;
  options.position = {1, 2, 3};
  options.blend = 1;
  options.volume = 0.5f;
  options.pitch = 1.5f;
  options.priority = 64;
  options.parent = parent->transform();
  engine::Ref<engine::AudioSource> first = AudioManager::Play(shot, options);
  // A destroyTime of 0 stands for the clip's length. Play must not write that length back, or the
  // second call with this record would cut the 2 s clip off after 1 s.
  EXPECT_EQ(options.destroyTime, 0.0f);
  EXPECT_EQ(first->transform().position(), Vector3(1, 2, 3));
  EXPECT_EQ(first->transform().parent(), engine::Ref<engine::Transform>(parent->transform()));
  EXPECT_EQ(first->spatialBlend(), 1.0f);
  EXPECT_EQ(first->volume(), 0.5f);
  EXPECT_EQ(first->pitch(), 1.5f);
  EXPECT_EQ(first->priority(), 64);

  // The same record for a longer clip gives it its own length.
  engine::Ref<engine::AudioSource> second = AudioManager::Play(reload, options);
  Step(6);  // 1.5 s
  EXPECT_FALSE(static_cast<bool>(first));
  EXPECT_TRUE(static_cast<bool>(second));
  Step(3);
  EXPECT_FALSE(static_cast<bool>(second));
}

TEST_F(AudioManagerTest, LoopWithoutLifetimeStaysUntilItsOwnerRemovesIt) {
  AudioPlayOptions options;
  // A loop has no natural end, so a destroyTime of 0 means no timed removal here, unlike for the
  // one-shot sound below.
  options.loop = true;
  engine::Ref<engine::AudioSource> loop = AudioManager::Play(shot, options);
  engine::Ref<engine::AudioSource> once = AudioManager::Play(reload);
  EXPECT_EQ(AudioManager::GetLoopAudioSources(), (std::vector<engine::Ref<engine::AudioSource>>{loop}));
  EXPECT_EQ(AudioManager::GetNoneLoopAudioSources(), (std::vector<engine::Ref<engine::AudioSource>>{once}));
  Step(20);
  EXPECT_TRUE(static_cast<bool>(loop));
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_TRUE(AudioManager::GetNoneLoopAudioSources().empty());
  engine::Destroy(loop->gameObject());
  Step(1);
  EXPECT_TRUE(AudioManager::GetLoopAudioSources().empty());
}

TEST_F(AudioManagerTest, ScheduledStartOnTheAudioClock) {
  Step(2);
  AudioPlayOptions options;
  // startTime is an absolute time on the audio clock, not a delay, hence the added dspTime. Two
  // seconds are eight frames: nothing has played after seven, and the eighth starts the clip.
  options.startTime = static_cast<float>(engine::AudioSettings::dspTime()) + 2;
  engine::Ref<engine::AudioSource> s = AudioManager::Play(reload, options);
  EXPECT_TRUE(engine::AudioBackend::Current().PlayedClip("Reload").empty());
  Step(7);
  EXPECT_TRUE(engine::AudioBackend::Current().PlayedClip("Reload").empty());
  Step(1);
  const auto played = engine::AudioBackend::Current().PlayedClip("Reload");
  ASSERT_EQ(played.size(), 1u);
  EXPECT_DOUBLE_EQ(played[0].dspTime, options.startTime);
  // The lifetime counts from the call: the object is gone before the delayed clip has played out.
  Step(1);
  EXPECT_FALSE(static_cast<bool>(s));
}

TEST_F(AudioManagerTest, CallbackRunsOnceAfterTheSoundEndsAndNeverInThePlayFrame) {
  int ended = 0;
  AudioPlayOptions options;
  options.callback = [&] { ++ended; };
  options.destroyTime = 5;  // outlives the clip: the end is the stop
  engine::Ref<engine::AudioSource> s = AudioManager::Play(shot, options);
  engine::Ref<AudioManager> manager = engine::FindObjectOfType<AudioManager>(true);
  ASSERT_TRUE(static_cast<bool>(manager));
  EXPECT_EQ(manager->name(), "");
  EXPECT_EQ(manager->gameObject().hideFlags(), engine::HideFlags::HideInHierarchy);
  Step(3);
  EXPECT_EQ(ended, 0);
  Step(2);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(static_cast<bool>(s));
  // The sound leaves the list once its end has been reported, although its object still exists for
  // the rest of the 5 s.
  EXPECT_TRUE(AudioManager::audioSources().empty());

  // Ended by its object going, even in the frame it was played.
  options.destroyTime = 0;
  engine::Ref<engine::AudioSource> destroyed = AudioManager::Play(reload, options);
  engine::Destroy(destroyed->gameObject());
  EXPECT_EQ(ended, 1);
  // The callback is raised from a later frame, not inside Destroy, so the count stays at 1 until
  // frames have run.
  Step(3);
  EXPECT_EQ(ended, 2);
}

TEST_F(AudioManagerTest, ListKeepsOnlyLiveSounds) {
  for (int i = 0; i < 10; ++i) AudioManager::Play(shot);
  Step(5);
  AudioManager::Play(shot);
  EXPECT_EQ(AudioManager::audioSources().size(), 1u);
}

TEST_F(AudioManagerTest, PitchFollowsTheTimeScaleOnceTheManagerRuns) {
  AudioPlayOptions withCallback;
  // Even a callback that does nothing brings the manager into being, and it is the manager that
  // passes time scale changes on to the sounds.
  withCallback.callback = [] {};
  withCallback.loop = true;
  engine::Ref<engine::AudioSource> a = AudioManager::Play(shot, withCallback);
  AudioPlayOptions pitched;
  pitched.pitch = 2;
  pitched.loop = true;
  engine::Ref<engine::AudioSource> b = AudioManager::Play(reload, pitched);
  Step(2);
  EXPECT_EQ(b->pitch(), 2.0f);
  engine::Time::SetTimeScale(0.5f);
  Step(1);
  EXPECT_EQ(a->pitch(), 0.5f);
  // The scale replaces the pitch and does not multiply it: b goes from 2 to 0.5, not to 1.
  EXPECT_EQ(b->pitch(), 0.5f);
  // Sounds started later keep their own pitch until the next change.
  engine::Ref<engine::AudioSource> c = AudioManager::Play(shot, pitched);
  Step(2);
  EXPECT_EQ(c->pitch(), 2.0f);
}

}  // namespace audiomanager_test
