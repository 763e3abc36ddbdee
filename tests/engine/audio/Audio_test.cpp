/*
 * Checks sound playback and mixer volumes without listening to anything: sources play through the
 * current audio backend, and the tests read back the records it keeps of what started. The fixture
 * gives each test one source with a one-second clip, and stepping 0.1 s frames moves the audio
 * clock on, so expected times are frame counts divided by ten. Playback follows that clock
 * whatever the time scale, while mixer transitions follow scaled time unless switched to unscaled.
 * The mixer tests use no source and read exposed parameters back after a number of frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"

namespace engine {
namespace {

class AudioTest : public test_support::ContextFixture {
 protected:
  // The order matters: the source joins an active object before it has a clip, so nothing plays on
  // enable and tests start with no records.
  AudioTest() {
    frameLength = 0.1f;
    clip = AudioClip::Create("Shot", 1.0f);
    go = GameObject::Create("Sound");
    go->transform().SetPosition({1.0f, 2.0f, 3.0f});
    source = go->AddComponent<AudioSource>();
    source->SetClip(clip);
  }
  const std::vector<AudioPlayRecord>& Played() { return AudioBackend::Current().played(); }

  Ref<AudioClip> clip;
  Ref<GameObject> go;
  Ref<AudioSource> source;
};

TEST_F(AudioTest, PlayedSourceIsRecordedAndPlaysItsClipOnRealTime) {
  Ref<AudioMixer> mixer = AudioMixer::Create("Mixer");
  Ref<AudioMixerGroup> group = mixer->AddGroup("PlayerSFX");
  Ref<GameObject> ear = GameObject::Create("Listener");
  ear->transform().SetPosition({0.0f, 1.0f, 0.0f});
  ear->AddComponent<AudioListener>();
  source->SetVolume(0.5f);
  source->SetPitch(2.0f);
  source->SetSpatialBlend(1.0f);
  source->SetOutputAudioMixerGroup(group);
  Step(2);
  ASSERT_TRUE(Played().empty());  // added without a clip: nothing played on enable

  source->Play();
  ASSERT_EQ(Played().size(), 1u);
  const AudioPlayRecord& r = Played().front();
  EXPECT_EQ(r.clipName, "Shot");
  EXPECT_TRUE(r.clip == clip);
  EXPECT_EQ(r.objectName, "Sound");
  EXPECT_EQ(r.position, Vector3(1.0f, 2.0f, 3.0f));
  EXPECT_FLOAT_EQ(r.volume, 0.5f);
  EXPECT_FLOAT_EQ(r.pitch, 2.0f);
  EXPECT_FLOAT_EQ(r.spatialBlend, 1.0f);
  EXPECT_EQ(r.groupName, "PlayerSFX");
  EXPECT_TRUE(r.hasListener);
  EXPECT_EQ(r.listenerPosition, Vector3(0.0f, 1.0f, 0.0f));
  // The record carries the clock at the moment of Play, here after two 0.1 s frames.
  EXPECT_NEAR(r.dspTime, 0.2, 1e-6);

  // Pitch 2 plays the 1 s clip in 0.5 s of audio clock, which the time scale does not slow.
  Time::SetTimeScale(0.0f);
  // Four frames at pitch 2 cover 0.8 s of the clip; the fifth reaches its 1 s end. With the two
  // frames before Play, the clock has then run seven frames, or 0.7 s.
  Step(4);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.8f, 1e-4f);
  Step(1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_NEAR(AudioSettings::dspTime(), 0.7, 1e-6);
}

TEST_F(AudioTest, ScheduledPlayStartsWhenTheAudioClockGetsThere) {
  const double at = AudioSettings::dspTime() + 2.0;
  source->PlayScheduled(at);
  EXPECT_TRUE(source->isPlaying());  // scheduled counts as playing
  // The start is 20 frames away, so after 19 the source counts as playing but has no record; the
  // record is made when the sound starts, not when it is scheduled.
  Step(19);
  EXPECT_TRUE(Played().empty());
  Step(1);
  ASSERT_EQ(Played().size(), 1u);
  EXPECT_NEAR(Played().front().dspTime, at, 1e-6);
  Step(10);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, LoopingAndOneShotSounds) {
  source->SetLoop(true);
  source->Play();
  // 2.5 s of a looping 1 s clip is two full passes and a half, so the position wraps to 0.5.
  Step(25);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());

  Ref<AudioClip> blip = AudioClip::Create("Blip", 0.3f);
  source->PlayOneShot(blip, 0.5f);
  EXPECT_TRUE(source->isPlaying());
  ASSERT_EQ(AudioBackend::Current().PlayedClip("Blip").size(), 1u);
  EXPECT_TRUE(AudioBackend::Current().PlayedClip("Blip").front().oneShot);
  EXPECT_FLOAT_EQ(AudioBackend::Current().PlayedClip("Blip").front().volume, 0.5f);
  Step(3);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeDisabledSourcesAndMissingClips) {
  testing::LogCapture logs;
  go->SetActive(false);
  source->Play();
  EXPECT_TRUE(logs.Contains(LogLevel::Warning, "Can not play a disabled audio source"));
  EXPECT_TRUE(Played().empty());
  go->SetActive(true);  // play on awake, now that the clip is set
  ASSERT_EQ(Played().size(), 1u);
  EXPECT_TRUE(source->isPlaying());
  source->SetEnabled(false);  // disabling stops
  EXPECT_FALSE(source->isPlaying());
  // Enabling again plays the clip a second time, which makes the second record; the Play without a
  // clip and the null one-shot below add none.
  source->SetEnabled(true);
  source->SetClip(nullptr);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  source->PlayOneShot(nullptr);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "PlayOneShot was called with a null AudioClip"));
  EXPECT_EQ(Played().size(), 2u);  // only the replay on enable
}

TEST_F(AudioTest, SnapshotTransitionsAndExposedVolume) {
  testing::LogCapture logs;
  Ref<AudioMixer> mixer = AudioMixer::Create("Master");
  mixer->ExposeParameter("Music Volume", 0.0f);
  mixer->ExposeParameter("Volume", 0.0f);
  Ref<AudioMixerSnapshot> menu = mixer->AddSnapshot("Menu");
  Ref<AudioMixerSnapshot> gameplay = mixer->AddSnapshot("Gameplay");
  menu->SetValue("Music Volume", 0.0f);
  gameplay->SetValue("Music Volume", -20.0f);
  float v = 1.0f;
  ASSERT_TRUE(mixer->GetFloat("Music Volume", v));
  EXPECT_FLOAT_EQ(v, 0.0f);  // starts in the first snapshot

  mixer->TransitionToSnapshots({gameplay}, {1.0f}, 1.0f);
  // Half of the 1 s transition from 0 to -20 dB gives -10.
  Step(5);
  mixer->GetFloat("Music Volume", v);
  EXPECT_NEAR(v, -10.0f, 1e-3f);
  // A new transition starts from where the music is now.
  mixer->TransitionToSnapshots({menu, gameplay}, {1.0f, 3.0f}, 0.5f);
  // Weights 1 and 3 are normalised to 0.25 and 0.75, so the target is 0.25 * 0 + 0.75 * -20 = -15,
  // reached after the full 0.5 s.
  Step(5);
  mixer->GetFloat("Music Volume", v);
  EXPECT_NEAR(v, -15.0f, 1e-3f);
  EXPECT_FALSE(mixer->isTransitioning());
  ASSERT_EQ(mixer->targetSnapshotWeights().size(), 2u);
  EXPECT_FLOAT_EQ(mixer->targetSnapshotWeights()[1].second, 0.75f);

  // Exposed volume: dB with a floor of -80; snapshots no longer drive a parameter once it is set.
  EXPECT_TRUE(mixer->SetFloat("Volume", 20.0f * std::log10(0.5f)));
  mixer->GetFloat("Volume", v);
  EXPECT_NEAR(v, -6.0206f, 1e-3f);
  // Minus infinity is what the decibel formula gives for a volume of zero; it is accepted and
  // clamped, whereas NaN is refused further down.
  EXPECT_TRUE(mixer->SetFloat("Volume", -std::numeric_limits<float>::infinity()));
  mixer->GetFloat("Volume", v);
  EXPECT_FLOAT_EQ(v, -80.0f);
  EXPECT_TRUE(mixer->SetFloat("Music Volume", -3.0f));
  // A zero-length transition lands without a frame step. The set value hides it until ClearFloat
  // hands the parameter back to the snapshots, and then the menu's 0 shows.
  menu->TransitionTo(0.0f);
  mixer->GetFloat("Music Volume", v);
  EXPECT_FLOAT_EQ(v, -3.0f);
  EXPECT_TRUE(mixer->ClearFloat("Music Volume"));
  mixer->GetFloat("Music Volume", v);
  EXPECT_FLOAT_EQ(v, 0.0f);

  EXPECT_FALSE(mixer->SetFloat("Unknown", 1.0f));
  EXPECT_FALSE(mixer->SetFloat("Volume", std::nanf("")));
  mixer->TransitionToSnapshots({menu}, {1.0f, 2.0f}, 1.0f);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "1 snapshots but 2 weights"));
}

TEST_F(AudioTest, MixerTransitionFollowsTheTimeScaleUnlessUnscaled) {
  Ref<AudioMixer> mixer = AudioMixer::Create("Master");
  mixer->ExposeParameter("Music Volume", 0.0f);
  mixer->AddSnapshot("Menu");
  // Added second, because the mixer starts in its first snapshot and the transition needs
  // somewhere to go.
  Ref<AudioMixerSnapshot> quiet = mixer->AddSnapshot("Quiet");
  quiet->SetValue("Music Volume", -40.0f);
  Time::SetTimeScale(0.0f);
  quiet->TransitionTo(1.0f);
  Step(5);
  float v = 0.0f;
  mixer->GetFloat("Music Volume", v);
  EXPECT_FLOAT_EQ(v, 0.0f);
  // Switching the mode keeps the pending transition. The five frozen frames counted for nothing,
  // so five unscaled ones make half of the way to -40.
  mixer->SetUpdateMode(AudioMixerUpdateMode::UnscaledTime);
  Step(5);
  mixer->GetFloat("Music Volume", v);
  EXPECT_NEAR(v, -20.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
