#pragma once

#include "combat/projectiles/ProjectileProcessorModule.h"

// velocity = shootDirection * speed
class ProjectileProcessor_InitialShootVelocity : public ProjectileProcessorModule {
 public:
  using ProjectileProcessorModule::ProjectileProcessorModule;
  unsigned Hooks() const override;
  void OnSpawned(engine::Vector3& velocity, engine::Vector3 shootDirection,
                 engine::Ref<WeaponController> weapon) override;
};

// The plain velocity step: nothing to add.
class ProjectileProcessor_Velocity : public ProjectileProcessorModule {
 public:
  using ProjectileProcessorModule::ProjectileProcessorModule;
  unsigned Hooks() const override;
  void UpdateVelocity(engine::Vector3& /*velocity*/, float /*fixedDeltaTime*/) override {}
};

class ProjectileProcessor_Drag : public ProjectileProcessorModule {
 public:
  using ProjectileProcessorModule::ProjectileProcessorModule;
  unsigned Hooks() const override;
  void UpdateVelocity(engine::Vector3& velocity, float fixedDeltaTime) override;
};

class ProjectileProcessor_Gravity : public ProjectileProcessorModule {
 public:
  using ProjectileProcessorModule::ProjectileProcessorModule;
  unsigned Hooks() const override;
  void UpdateVelocity(engine::Vector3& velocity, float fixedDeltaTime) override;
};

class ProjectileProcessor_CurvedVelocity : public ProjectileProcessorModule {
 public:
  using ProjectileProcessorModule::ProjectileProcessorModule;
  unsigned Hooks() const override;
  void UpdateCurveRotation(engine::Vector3& velocity, engine::Quaternion& curveRotation,
                           float fixedDeltaTime) override;
};

// Bounces off reflect layers while bounces remain, floors and walls alike; any other hit rests the sphere on the
// surface and ends it.
class ProjectileProcessor_WallReflection : public ProjectileProcessorModule {
 public:
  ProjectileProcessor_WallReflection(ProjectileFramework* context, int maxReflects)
      : ProjectileProcessorModule(context), _maxReflects(maxReflects) {}
  unsigned Hooks() const override;
  void OnHit(engine::Vector3& velocity, engine::Vector3& position, const engine::RaycastHit& hit,
             float fixedDeltaTime) override;

  float _lastReflectTime = 0.0f;
  int _maxReflects;
};

// Probes the ground under a slow grenade and hands it to rigid-body physics while it is slow.
class ProjectileProcessor_EnableEnginePhysicsAtLowVelocity : public ProjectileProcessorModule {
 public:
  explicit ProjectileProcessor_EnableEnginePhysicsAtLowVelocity(ProjectileFramework* context);
  unsigned Hooks() const override;
  void UpdateVelocity(engine::Vector3& velocity, float fixedDeltaTime) override;

  bool m_EnginePhysicsEnabled = false;
  float m_StartTime;
  float m_LastStateChangeTime = 0.0f;
};
