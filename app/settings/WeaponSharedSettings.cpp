/*
 * Carries a catalog weapon record into the live weapon settings and back. FetchData keeps a copy
 * of the record, sets the scalars, rebuilds the shot steps, writes the bullet values onto the
 * first projectile template and installs a callback that copies them on to another projectile.
 * HandleProjectileData works from the kept copy, so it can run again at a later time.
 * GetWeaponDataObject goes the other way and needs an earlier FetchData.
 */
#include "app/settings/WeaponSharedSettings.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/math/Mathf.h"
#include "toolkit/routines/SequenceBuilder.h"

namespace {

constexpr std::string_view kBulletType = "Projectile_BulletFramework";

}  // namespace

bool WeaponSharedSettings::IsBullet(const engine::Ref<IProjectileSettingsHolder>& projectile) {
  const engine::Object* o = projectile.TryGetObject();
  return o != nullptr && o->IsA(kBulletType);
}

bool WeaponSharedSettings::IsBullet(IProjectileSettingsHolder& projectile) {
  // The holder interface does not derive from engine::Object, so the type test needs a cross-cast;
  // a holder that is no engine object counts as no bullet.
  const auto* o = dynamic_cast<const engine::Object*>(&projectile);
  return o != nullptr && o->IsA(kBulletType);
}

engine::Ref<IProjectileSettingsHolder> WeaponSharedSettings::MainProjectile() const {
  if (Projectiles.empty()) return nullptr;
  return Projectiles.front();
}

void WeaponSharedSettings::FetchData(const WeaponDataObject& weaponData) {
  weaponDataObject = weaponData;
  const WeaponDataObject& data = *weaponDataObject;

  weaponId = data.itemID;
  StartAngle = data.private_start_angle;
  TargetAngle = data.private_target_angle;
  AimSpeed = data.private_aim_lock_speed;
  ReloadDelay = data.private_reload_delay;
  Range = data.public_range;
  Ammo = engine::Mathf::ToIntClamped(data.private_ammo_count);
  // The interval between shots is never shorter than burst count times burst delay: 3 bursts at
  // 0.2 s make 0.6 s, so a catalog interval of 0.5 s is raised to 0.6 s.
  const float burstTime = data.private_burst_count * data.private_delay_between_bursts;
  ShootInterval = data.private_shoot_interval > burstTime ? data.private_shoot_interval : burstTime;

  // Every rebuilt step plays the first authored step's sound.
  engine::Ref<engine::AudioClip> sound = ShootSequence.empty() ? nullptr : ShootSequence.front().shootSound;
  // A count of zero or less leaves the shot sequence empty.
  int steps = engine::Mathf::ToIntClamped(data.private_burst_count);
  if (steps > MaxShootSteps) {
    engine::Log::Warning("{0}: burst count {1} cut to {2}", data.itemID, steps, MaxShootSteps);
    steps = MaxShootSteps;
  }
  std::vector<ShootSequenceData> sequence;
  for (int i = 0; i < steps; ++i) {
    ShootSequenceData step;
    // The first step fires without waiting: 3 bursts at 0.2 s get the delays 0, 0.2 and 0.2.
    step.delay = i == 0 ? 0.0f : data.private_delay_between_bursts;
    step.shootSound = sound;
    step.shootDirections = data.BulletDirections();
    // The three lists must have equal lengths, as entry i of each describes projectile i. Index 0
    // selects the first muzzle effect and the main projectile for all of them.
    step.muzzleIndices.assign(step.shootDirections.size(), 0);
    step.projectileIndices.assign(step.shootDirections.size(), 0);
    sequence.push_back(std::move(step));
  }
  ShootSequence = std::move(sequence);

  const engine::Ref<IProjectileSettingsHolder> main = MainProjectile();
  if (main) HandleProjectileData();

  // The callback holds the template, not its values, so a projectile gets whatever the template
  // carries when the callback runs. If the template is gone or there was none, the projectile
  // keeps its own values.
  ProcessProjectileData = [main](IProjectileSettingsHolder& projectile) {
    IProjectileSettingsHolder* source = main.TryGet();
    if (source == nullptr) return;
    const ProjectileSharedSettings& from = source->GetSharedSettings();
    ProjectileSharedSettings& to = projectile.GetSharedSettings();
    to.Gravity = from.Gravity;
    to.Damage = from.Damage;
    to.UseReflect = from.UseReflect;
    to.Speed(from.Speed());
    if (IsBullet(projectile)) {
      projectile.SetMaxReflects(from.UseReflect && IsBullet(main) ? source->GetMaxReflects() : 0);
    }
  };

  // The reference lets the delayed step check that this asset still exists. After two quick
  // FetchData calls both delayed steps apply the newer record, since they read the member.
  const engine::Ref<WeaponSharedSettings> self(this);
  HalvernTools::SequenceBuilder::Sequence()
      ->WaitForSeconds(ProjectileDataReapplyDelay)
      ->Append([self] {
        if (self) self->HandleProjectileData();
      })
      ->Run();
}

void WeaponSharedSettings::HandleProjectileData() {
  const engine::Ref<IProjectileSettingsHolder> main = MainProjectile();
  if (!weaponDataObject || !main) return;
  const WeaponDataObject& data = *weaponDataObject;
  ProjectileSharedSettings& settings = main->GetSharedSettings();
  settings.Damage = 1.0f;
  settings.Gravity = data.private_gravity;
  // Only a value that converts to exactly 1 turns bouncing on; 0 or 2 leaves it off, and a bullet
  // then gets a bounce count of 0.
  settings.UseReflect = engine::Mathf::ToIntClamped(data.private_use_reflect) == 1;
  if (IsBullet(main)) {
    main->SetMaxReflects(settings.UseReflect ? engine::Mathf::ToIntClamped(data.private_bullet_reflect_count) : 0);
  }
  settings.Speed(data.private_bullet_speed);
}

// The pointer leads into this object, and a later FetchData overwrites the record behind it. Burst
// count, burst delay and directions stay as fetched, while the shoot interval comes back as raised
// by FetchData.
WeaponDataObject* WeaponSharedSettings::GetWeaponDataObject() {
  if (!weaponDataObject) return nullptr;
  WeaponDataObject& data = *weaponDataObject;
  data.private_start_angle = StartAngle;
  data.private_target_angle = TargetAngle;
  data.private_aim_lock_speed = AimSpeed;
  data.public_range = Range;
  data.private_reload_delay = ReloadDelay;
  data.private_ammo_count = static_cast<float>(Ammo);
  data.private_shoot_interval = ShootInterval;
  if (const engine::Ref<IProjectileSettingsHolder> main = MainProjectile()) {
    const ProjectileSharedSettings& settings = main->GetSharedSettings();
    data.private_gravity = settings.Gravity;
    data.private_bullet_speed = settings.Speed();
    data.private_use_reflect = settings.UseReflect ? 1.0f : 0.0f;
    if (IsBullet(main)) data.private_bullet_reflect_count = static_cast<float>(main->GetMaxReflects());
  }
  return &data;
}
