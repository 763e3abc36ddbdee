#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Camera.h"

// Blends a camera between its own perspective projection and an orthographic one.
class CameraPrepUtil : public engine::Behaviour {
  ENGINE_TYPE(CameraPrepUtil, "Tarnvale.Gameplay.CameraPrepUtil", engine::Behaviour)

 public:
  CameraPrepUtil();

  engine::NonSerialized<engine::Ref<engine::Camera>> m_Camera;
  engine::NonSerialized<engine::Matrix4x4> Ortho;
  engine::NonSerialized<engine::Matrix4x4> Prespective;
  engine::NonSerialized<bool> ortho{false};
  engine::NonSerialized<bool> startLearp{false};
  engine::NonSerialized<float> learpT{0.0f};
  float learpModifier = 1.0f;
  // Blend time to blend weight.
  engine::AnimationCurve curveT;
  engine::NonSerialized<float> aspect{1.0f};

  // The orthographic view: 5 units either side of the centre vertically, 5 times the aspect horizontally.
  static engine::Matrix4x4 OrthoFor(float aspect);
  // Element-wise blend, weight clamped to 0..1.
  static engine::Matrix4x4 MatrixLerp(const engine::Matrix4x4& from, const engine::Matrix4x4& to, float t);

  void StartLerp();

  void Start() override;
  void Update() override;
};
