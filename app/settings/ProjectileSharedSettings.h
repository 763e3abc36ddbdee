#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"

// The tuning record every projectile template carries.
class ProjectileSharedSettings {
 public:
  float Speed() const { return speed; }
  void Speed(float value) { speed = value; }

  float Drag = 0.1f;
  float Gravity = -30.0f;
  float Damage = 1.0f;
  float PushForce = 1.0f;
  engine::Ref<engine::AudioClip> HitSound;
  bool UseReflect = false;
  float ReflectMultiplier = 0.8f;           // speed kept after a bounce
  float ReflectHitDelayForgiveness = 0.1f;  // grace time after a bounce, seconds
  engine::LayerMask ReflectLayers;

 private:
  float speed = 50.0f;
};

// What the weapon settings read and write on a projectile template or a spawned projectile. The projectile
// classes live above this layer and implement it; a bullet (a class that IsA "Projectile_BulletFramework") also
// answers its bounce count.
class IProjectileSettingsHolder {
 public:
  virtual ~IProjectileSettingsHolder() = default;

  virtual ProjectileSharedSettings& GetSharedSettings() = 0;
  virtual int GetMaxReflects() const { return 0; }
  virtual void SetMaxReflects(int /*value*/) {}
};
