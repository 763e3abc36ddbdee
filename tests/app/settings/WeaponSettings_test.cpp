/*
 * Applies weapon records to a weapon's shared settings and checks what each fetch changes. The
 * fixture registers two projectile templates, a clip and a weapon, then loads the weapon and keeps
 * a reference to the bullet template. A test edits the baseline record, passes it to FetchData,
 * and reads the outcome from the settings and from the template that stands first in Projectiles,
 * because the projectile values are written there. ProcessProjectileData then carries those values
 * from that template to spawned copies. Writes to a template stay in place until something
 * overwrites them, so the steps inside a test build on each other.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/settings/WeaponSharedSettings.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"

namespace weaponsettings_test {

// Projectile templates as the combat layer makes them: a projectile, and a bullet with a bounce count.
class FakeProjectile : public engine::Behaviour, public IProjectileSettingsHolder {
  ENGINE_TYPE(FakeProjectile, "FakeProjectile", engine::Behaviour)

 public:
  FakeProjectile() = default;
  ProjectileSharedSettings SharedSettings;
  // Returns a reference, so whatever the settings write through the interface lands in the field
  // the tests read.
  ProjectileSharedSettings& GetSharedSettings() override { return SharedSettings; }
};

// Overrides the bounce accessors that FakeProjectile inherits unchanged, which is how a test can
// tell a main template with a bounce count from one without.
class FakeBullet : public FakeProjectile {
  ENGINE_TYPE(FakeBullet, "Projectile_BulletFramework", FakeProjectile)

 public:
  FakeBullet() = default;
  int MaxReflects = 0;
  int GetMaxReflects() const override { return MaxReflects; }
  void SetMaxReflects(int value) override { MaxReflects = value; }
};

class WeaponSettingsTest : public test_support::ContextFixture {
 protected:

  // The templates and the clip are registered ahead of the weapon because the weapon's callback
  // looks all three up; loading the weapon comes last.
  WeaponSettingsTest() {
    engine::Templates::Register("Projectiles/Bullet", [](engine::GameObject& root) { root.AddComponent<FakeBullet>(); });
    engine::Templates::Register("Projectiles/Rocket",
                                [](engine::GameObject& root) { root.AddComponent<FakeProjectile>(); });
    engine::Resources::Register<engine::AudioClip>("Sounds/Shot");
    engine::Resources::Register<WeaponSharedSettings>("Weapons/Rifle", [](WeaponSharedSettings& s) {
      ShootSequenceData step;
      step.shootSound = engine::Resources::Load<engine::AudioClip>("Sounds/Shot");
      step.delay = 0.3f;
      step.shootDirections = {0.0f};
      // Two authored steps, the first with a sound and the second blank. A fetch replaces the
      // list, so their number does not carry over, but the first step's sound does.
      s.ShootSequence = {step, ShootSequenceData()};
      // Order matters here: the entry at index 0 is the main template that receives the fetched
      // projectile values.
      s.Projectiles = {engine::Templates::Get<FakeBullet>("Projectiles/Bullet"),
                       engine::Templates::Get<FakeProjectile>("Projectiles/Rocket")};
    });
    settings = engine::Resources::Load<WeaponSharedSettings>("Weapons/Rifle");
    // This is the same template object the settings hold at index 0, so a fetch shows up here
    // without another lookup.
    bullet = engine::Templates::Get<FakeBullet>("Projectiles/Bullet");
  }

  // Baseline record that the tests vary. With a burst of 1 and a delay of 0.05 the burst is
  // shorter than the 0.3 interval, so the interval passes through unchanged.
  static WeaponDataObject Record() {
    WeaponDataObject w;
    w.itemID = "tarnvale.weapon.rifle";
    w.private_start_angle = 40.0f;
    w.private_target_angle = 4.0f;
    w.private_aim_lock_speed = 25.0f;
    w.private_reload_delay = 1.5f;
    w.public_range = 14.0f;
    // The fraction tells truncation from rounding: 30.9 must become 30, not 31.
    w.private_ammo_count = 30.9f;
    w.private_shoot_interval = 0.3f;
    w.private_burst_count = 1.0f;
    w.private_delay_between_bursts = 0.05f;
    w.private_bullet_speed = 70.0f;
    w.private_gravity = -5.0f;
    w.private_use_reflect = 1.0f;
    w.private_bullet_reflect_count = 2.0f;
    return w;
  }

  engine::Ref<WeaponSharedSettings> settings;
  engine::Ref<FakeBullet> bullet;
};

TEST_F(WeaponSettingsTest, ScalarsComeFromTheRecordAndTheIntervalCoversTheBurst) {
  settings->FetchData(Record());
  EXPECT_EQ(settings->weaponId, "tarnvale.weapon.rifle");
  EXPECT_FLOAT_EQ(settings->StartAngle, 40.0f);
  EXPECT_FLOAT_EQ(settings->TargetAngle, 4.0f);
  EXPECT_FLOAT_EQ(settings->AimSpeed, 25.0f);
  EXPECT_FLOAT_EQ(settings->ReloadDelay, 1.5f);
  EXPECT_FLOAT_EQ(settings->Range, 14.0f);
  EXPECT_EQ(settings->Ammo, 30);

  struct Case {
    float interval, count, delay, expected;
  };
  // The interval is the larger of the recorded one and count times delay. 3 x 0.2 = 0.6 beats 0.3,
  // 3 x 0.05 = 0.15 loses to 0.3, and a zero count with a zero interval stays 0 whatever the
  // delay.
  for (const Case& c : {Case{0.3f, 3, 0.2f, 0.6f}, Case{0.3f, 3, 0.05f, 0.3f}, Case{0.0f, 0, 0.5f, 0.0f}}) {
    WeaponDataObject w = Record();
    w.private_shoot_interval = c.interval;
    w.private_burst_count = c.count;
    w.private_delay_between_bursts = c.delay;
    settings->FetchData(w);
    EXPECT_FLOAT_EQ(settings->ShootInterval, c.expected) << c.interval << " " << c.count << " " << c.delay;
  }
}

TEST_F(WeaponSettingsTest, AmmoAndStepsFromOutOfRangeNumbersAreClamped) {
  WeaponDataObject w = Record();
  // Far above the int range, where a plain float to int conversion is undefined in C++, so the
  // value has to be limited before it is converted.
  w.private_ammo_count = 1e20f;
  // This count would fit in an int; it is MaxShootSteps that keeps a fetch from building a billion
  // steps.
  w.private_burst_count = 1e9f;
  engine::testing::LogCapture log;
  settings->FetchData(w);
  EXPECT_EQ(settings->Ammo, INT_MAX);
  EXPECT_EQ(settings->ShootSequence.size(), static_cast<std::size_t>(WeaponSharedSettings::MaxShootSteps));
  // Two numbers are out of range, yet the whole fetch logs a single warning.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);

  w.private_ammo_count = -1e20f;
  // A negative count gives an empty sequence instead of wrapping to a huge size.
  w.private_burst_count = -2.0f;
  settings->FetchData(w);
  EXPECT_EQ(settings->Ammo, INT_MIN);
  EXPECT_TRUE(settings->ShootSequence.empty());
}

TEST_F(WeaponSettingsTest, TheShotSequenceIsRebuiltOneStepPerBurst) {
  WeaponDataObject w = Record();
  // Truncates to two steps; rounding would make three.
  w.private_burst_count = 2.9f;
  w.private_delay_between_bursts = 0.2f;
  w.private_bullet_direction = "(-10, 0, 10)";
  // Taken before the fetch, because the fetch rebuilds the list this sound sits in.
  const engine::Ref<engine::AudioClip> sound = settings->ShootSequence.front().shootSound;
  settings->FetchData(w);

  ASSERT_EQ(settings->ShootSequence.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const ShootSequenceData& step = settings->ShootSequence[i];
    // The first step fires at once and the delay applies between steps, so only the second one
    // waits 0.2.
    EXPECT_FLOAT_EQ(step.delay, i == 0 ? 0.0f : 0.2f);
    EXPECT_TRUE(step.shootSound == sound);
    EXPECT_EQ(step.shootDirections, (std::vector<float>{-10.0f, 0.0f, 10.0f}));
    // The index lists are as long as the direction list: three directions give three zeros in
    // each.
    EXPECT_EQ(step.muzzleIndices, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(step.projectileIndices, (std::vector<int>{0, 0, 0}));
  }

  // Without an authored step there is no sound to keep, and nothing fails.
  settings->ShootSequence.clear();
  settings->FetchData(w);
  ASSERT_EQ(settings->ShootSequence.size(), 2u);
  EXPECT_TRUE(settings->ShootSequence[0].shootSound.IsNull());
}

TEST_F(WeaponSettingsTest, ReflectionTurnsOnOnlyWhenTheFlagTruncatesToOne) {
  struct Case {
    float flag;
    bool reflect;
    int reflects;
  };
  // The flag is cut to a whole number and compared with 1: 1.7 becomes 1 and turns reflection on,
  // while 0.9 becomes 0 and 2.0 stays 2, which both leave it off. When it is off, the bounce count
  // is 0 even though the record asks for 2.
  for (const Case& c : {Case{1.0f, true, 2}, Case{1.7f, true, 2}, Case{0.9f, false, 0}, Case{2.0f, false, 0}}) {
    SCOPED_TRACE(c.flag);
    WeaponDataObject w = Record();
    w.private_use_reflect = c.flag;
    // Set again in each round because the previous fetch has already put Damage back to 1; the 7
    // shows that the fetch overwrites it.
    bullet->SharedSettings.Damage = 7.0f;
    settings->FetchData(w);
    const ProjectileSharedSettings& s = bullet->SharedSettings;
    EXPECT_EQ(s.UseReflect, c.reflect);
    EXPECT_EQ(bullet->MaxReflects, c.reflects);
    EXPECT_FLOAT_EQ(s.Damage, 1.0f);
    EXPECT_FLOAT_EQ(s.Gravity, -5.0f);
    EXPECT_FLOAT_EQ(s.Speed(), 70.0f);
  }
}

TEST_F(WeaponSettingsTest, AMainProjectileThatIsNoBulletGetsNoBounceCount) {
  engine::Ref<FakeProjectile> rocket = engine::Templates::Get<FakeProjectile>("Projectiles/Rocket");
  // Makes the rocket the main template and moves the bullet to index 1, where a fetch should not
  // touch it.
  std::swap(settings->Projectiles[0], settings->Projectiles[1]);
  settings->FetchData(Record());
  EXPECT_TRUE(rocket->SharedSettings.UseReflect);
  EXPECT_FLOAT_EQ(rocket->SharedSettings.Speed(), 70.0f);
  EXPECT_FLOAT_EQ(rocket->SharedSettings.Gravity, -5.0f);
  EXPECT_EQ(bullet->MaxReflects, 0);
  // 50 is the speed the bullet had without a fetch; the record's 70 went to the rocket alone.
  EXPECT_FLOAT_EQ(bullet->SharedSettings.Speed(), 50.0f);

  // A spawned bullet copies the main template's values but no bounces from a template that is no bullet.
  engine::Ref<FakeBullet> spawned = engine::Instantiate(bullet);
  // A leftover count, so that the 0 below proves the callback writes the value and does not just
  // leave a default.
  spawned->MaxReflects = 9;
  settings->ProcessProjectileData(*spawned);
  EXPECT_FLOAT_EQ(spawned->SharedSettings.Speed(), 70.0f);
  EXPECT_TRUE(spawned->SharedSettings.UseReflect);
  EXPECT_EQ(spawned->MaxReflects, 0);
}

TEST_F(WeaponSettingsTest, SpawnedProjectilesCopyTheMainTemplatesLiveValues) {
  settings->FetchData(Record());
  // Both copies are made before the template is edited, so the -9 gravity can reach them only
  // through ProcessProjectileData.
  engine::Ref<FakeBullet> spawned = engine::Instantiate(bullet);
  engine::Ref<FakeProjectile> other = engine::Instantiate(engine::Templates::Get<FakeProjectile>("Projectiles/Rocket"));
  bullet->SharedSettings.Gravity = -9.0f;
  bullet->SharedSettings.Drag = 0.7f;

  settings->ProcessProjectileData(*spawned);
  settings->ProcessProjectileData(*other);
  EXPECT_FLOAT_EQ(spawned->SharedSettings.Gravity, -9.0f);
  EXPECT_FLOAT_EQ(spawned->SharedSettings.Speed(), 70.0f);
  // Drag is not taken from the live template: it holds 0.7 there, while the copy ends with 0.1.
  EXPECT_FLOAT_EQ(spawned->SharedSettings.Drag, 0.1f);
  EXPECT_EQ(spawned->MaxReflects, 2);
  EXPECT_FLOAT_EQ(other->SharedSettings.Gravity, -9.0f);
  EXPECT_TRUE(other->SharedSettings.UseReflect);

  // Without a main template the callback leaves projectiles alone.
  settings->Projectiles.clear();
  // A fetch with an empty projectile list must get through without a main template to write to.
  settings->FetchData(Record());
  spawned->SharedSettings.Gravity = 3.0f;
  settings->ProcessProjectileData(*spawned);
  EXPECT_FLOAT_EQ(spawned->SharedSettings.Gravity, 3.0f);
}

TEST_F(WeaponSettingsTest, TheProjectileValuesAreAppliedAgainFiveSecondsLater) {
  // Game seconds from now until the re-application puts the speed back; -1 when it does not within 10 s.
  auto secondsUntilReapplied = [&] {
    // A marker speed that differs from the record's 70, so the moment of re-application can be
    // seen. The loop then runs at most 40 frames of 0.25 s, which is 10 s.
    bullet->SharedSettings.Speed(1.0f);
    const float start = engine::Time::time();
    for (int i = 0; i < 40; ++i) {
      ctx.Frame(0.25f);
      // Exact float comparison works because 70 is assigned as it stands, not computed.
      if (bullet->SharedSettings.Speed() == 70.0f) return engine::Time::time() - start;
    }
    return -1.0f;
  };

  settings->FetchData(Record());
  bullet->MaxReflects = 0;
  const float first = secondsUntilReapplied();
  EXPECT_GE(first, 5.0f);
  // The upper bound leaves three frames of 0.25 s as slack above the 5 s delay.
  EXPECT_LE(first, 5.75f);
  EXPECT_EQ(bullet->MaxReflects, 2);

  // Each fetch schedules its own re-application.
  settings->FetchData(Record());
  // Eight frames of 0.25 s put 2 s between the two fetches, so the first one's re-application
  // falls due about 3 s after the second fetch.
  Step(8, 0.25f);
  settings->FetchData(Record());
  const float fromFirst = secondsUntilReapplied();
  EXPECT_GE(fromFirst, 3.0f);
  EXPECT_LE(fromFirst, 3.75f);
  // The lambda resets the speed and starts measuring where the first reading stopped, so the two
  // readings add up to the full 5 s of the second fetch.
  const float fromSecond = secondsUntilReapplied();
  EXPECT_GE(fromFirst + fromSecond, 5.0f);
  EXPECT_LE(fromFirst + fromSecond, 5.75f);
}

TEST_F(WeaponSettingsTest, TheAppliedRecordComesBackWithTheCurrentValues) {
  EXPECT_EQ(settings->GetWeaponDataObject(), nullptr);
  WeaponDataObject w = Record();
  w.private_shoot_interval = 0.3f;
  w.private_burst_count = 3.0f;
  w.private_delay_between_bursts = 0.2f;
  w.public_firerate = 8.0f;
  settings->FetchData(w);
  // These three edits come after the fetch, so finding them in the returned record shows it is
  // filled from the live settings and template.
  settings->Range = 20.0f;
  bullet->MaxReflects = 5;
  bullet->SharedSettings.UseReflect = false;

  WeaponDataObject* back = settings->GetWeaponDataObject();
  ASSERT_NE(back, nullptr);
  // The computed interval comes back, 3 x 0.2 = 0.6, not the 0.3 that was fetched.
  EXPECT_FLOAT_EQ(back->private_shoot_interval, 0.6f);
  EXPECT_FLOAT_EQ(back->public_range, 20.0f);
  EXPECT_FLOAT_EQ(back->private_ammo_count, 30.0f);
  EXPECT_FLOAT_EQ(back->private_bullet_reflect_count, 5.0f);
  EXPECT_FLOAT_EQ(back->private_use_reflect, 0.0f);
  EXPECT_FLOAT_EQ(back->private_bullet_speed, 70.0f);
  // The fire rate keeps the value it was fetched with.
  EXPECT_FLOAT_EQ(back->public_firerate, 8.0f);
  EXPECT_EQ(back->itemID, "tarnvale.weapon.rifle");
}

}  // namespace weaponsettings_test
