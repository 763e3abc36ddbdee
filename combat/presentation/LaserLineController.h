#pragma once

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/LineRenderer.h"

class Projectile_BulletFramework;
class WeaponController;

// One predicted bullet path from the muzzle, simulated with the weapon's first projectile settings and drawn in the
// line's local space.
class LaserLineController : public engine::Behaviour {
  ENGINE_TYPE(LaserLineController, "Tarnvale.Gameplay.LaserLineController", engine::Behaviour)

 public:
  static constexpr int LineResolution = 10;
  static constexpr int maxIterations = 40;

  LaserLineController() = default;

  // Count of laser lines ever started in this game copy; spreads the skipped physics step over the lines.
  inline static engine::PerContext<int> counter;

  engine::NonSerialized<engine::Ref<WeaponController>> m_Weapon;
  engine::NonSerialized<engine::Ref<Projectile_BulletFramework>> m_Projectile;
  engine::NonSerialized<engine::Ref<engine::LineRenderer>> m_LineRenderer;
  engine::NonSerialized<engine::LayerMask> m_HitLayers;
  engine::NonSerialized<int> m_FrameOffset{0};
  engine::NonSerialized<std::array<engine::Vector3, maxIterations>> points;

  // Found on first use.
  engine::Ref<WeaponController> Weapon();
  engine::Ref<Projectile_BulletFramework> Projectile();
  engine::Ref<engine::LineRenderer> LineRenderer();

  void Start() override;
  void OnEnable() override;
  void FixedUpdate() override;

  // One simulation of the path and its line positions; FixedUpdate runs it three steps of four.
  void UpdatePath(float dt);
};
