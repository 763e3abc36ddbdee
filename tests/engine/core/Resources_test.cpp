/*
 * Checks that assets registered under a path can be loaded by that path, listed by type and
 * folder, and copied, but not destroyed. The fixture registers four assets before each test, and
 * the tests read them back through Resources. Loads of one path share a single instance, so a
 * change made through one handle shows up in later loads.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"

namespace engine {
namespace {

class Settings : public Asset {
  ENGINE_TYPE(Settings, "Tests.Settings", Asset)
 public:
  int frameRate = 60;
  // Counts the OnAfterDeserialize calls, so a test can tell that loading ran the hook exactly
  // once.
  int afterLoad = 0;
  Ref<GameObject> menuTemplate;
  void OnAfterDeserialize() override { ++afterLoad; }
};

class SoundBank : public Settings {
  ENGINE_TYPE(SoundBank, "Tests.Audio.SoundBank", Settings)
};

class Other : public Asset {
  ENGINE_TYPE(Other, "Tests.Other", Asset)
};

class ResourcesTest : public test_support::ContextFixture {
 protected:
  // The order of these registrations matters: LoadAll returns assets in this order. The menu
  // template is registered first because the SoundBank setup asks for it by name.
  ResourcesTest() {
    Templates::Register("UI/Menu", [](GameObject&) {});
    Resources::Register<Settings>("ScenesData/ScenesDataScriptables");
    Resources::Register<Other>("Localization Resource");
    Resources::Register<SoundBank>("Sounds/Sounds_FootstepSoundsContainer", [](SoundBank& s) {
      s.frameRate = 30;
      s.menuTemplate = Templates::Get("UI/Menu");
    });
    Resources::Register<Settings>("GameBalancingSettings");
  }
};

TEST_F(ResourcesTest, LoadByNameWithSlashesAndBlanks) {
  auto scenes = Resources::Load<Settings>("ScenesData/ScenesDataScriptables");
  ASSERT_TRUE(scenes);
  // The asset is named after the last part of its path, without the folder.
  EXPECT_EQ(scenes->name(), "ScenesDataScriptables");
  EXPECT_EQ(scenes->afterLoad, 1);
  EXPECT_TRUE(Resources::Load<Settings>("ScenesData/ScenesDataScriptables") == scenes);  // shared
  EXPECT_TRUE(Resources::Load<Other>("Localization Resource"));
  auto bank = Resources::Load<SoundBank>("Sounds/Sounds_FootstepSoundsContainer");
  ASSERT_TRUE(bank);
  EXPECT_EQ(bank->frameRate, 30);
  EXPECT_TRUE(bank->menuTemplate == Templates::Get("UI/Menu"));
  // Wrong type or missing: null, every time.
  EXPECT_FALSE(Resources::Load<Other>("GameBalancingSettings"));
  EXPECT_FALSE(Resources::Load<Settings>("Missing"));
  EXPECT_FALSE(Resources::Load<Settings>("Missing"));
  // Changed in memory, seen by every later load.
  scenes->frameRate = 120;
  EXPECT_EQ(Resources::Load<Settings>("ScenesData/ScenesDataScriptables")->frameRate, 120);
}

TEST_F(ResourcesTest, LoadAllInRegistrationOrderAndByFolder) {
  auto all = Resources::LoadAll<Settings>();
  // Two Settings and the derived SoundBank make 3; Other is left out because it derives from Asset
  // directly.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->name(), "ScenesDataScriptables");
  EXPECT_EQ(all[1]->name(), "Sounds_FootstepSoundsContainer");
  EXPECT_EQ(all[2]->name(), "GameBalancingSettings");
  EXPECT_EQ(Resources::LoadAll<SoundBank>().size(), 1u);
  EXPECT_EQ(Resources::LoadAll<Settings>("Sounds").size(), 1u);
  // A folder has to match as a whole path part, so "Sound" finds nothing although "Sounds" begins
  // with it.
  EXPECT_EQ(Resources::LoadAll<Settings>("Sound").size(), 0u);
  EXPECT_EQ(Resources::LoadAll<Object>().size(), 4u);
  EXPECT_TRUE(all[1]->IsA("Tests.Audio.SoundBank"));
  EXPECT_TRUE(all[1]->IsA("Asset"));
}

TEST_F(ResourcesTest, AssetsCannotBeDestroyedButCopiesCan) {
  testing::LogCapture capture;
  auto s = Resources::Load<Settings>("GameBalancingSettings");
  Destroy(s);
  DestroyImmediate(s);
  Step();
  EXPECT_TRUE(s);
  // Each of the two refused calls logs one error, and the asset stays alive.
  EXPECT_EQ(capture.Count(LogLevel::Error), 2);
  // Instantiate yields a separate object with its own identity, and that one may be destroyed.
  auto copy = Instantiate(s);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name(), "GameBalancingSettings(Clone)");
  EXPECT_FALSE(copy == s);
  DestroyImmediate(copy);
  EXPECT_FALSE(copy);
}

}  // namespace
}  // namespace engine
