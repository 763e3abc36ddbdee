#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/render/TrailRenderer.h"

// Narrows and fades a projectile's trail over the trail's lifetime.
class BulletTrail : public engine::Behaviour {
  ENGINE_TYPE(BulletTrail, "Tarnvale.Gameplay.BulletTrail", engine::Behaviour)

 public:
  BulletTrail() = default;

  engine::NonSerialized<engine::Ref<engine::TrailRenderer>> m_TrailRenderer;
  // Set in the template: width factor over the trail's life (0..1).
  engine::AnimationCurve TrailScaleOverTime;
  engine::NonSerialized<float> m_Width{0.0f};
  engine::NonSerialized<float> m_StartTime{0.0f};
  engine::NonSerialized<float> m_ColorAlpha{0.0f};
  engine::NonSerialized<engine::Color> m_Color;

  // Found on first use.
  engine::Ref<engine::TrailRenderer> TrailRenderer();

  void Start() override;
  void Update() override;
};
