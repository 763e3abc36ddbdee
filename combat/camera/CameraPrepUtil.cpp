/*
 * Start builds the orthographic matrix and captures the camera's perspective one, StartLerp arms a
 * blend, and Update advances it and sets the mixed matrix each frame. When a blend ends the
 * direction flag flips, so the next StartLerp goes the other way.
 */
#include "combat/camera/CameraPrepUtil.h"

#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"

// The weight reaches 1 at 0.98, the same time at which Update ends the blend; change both
// together.
CameraPrepUtil::CameraPrepUtil() : curveT({engine::Keyframe(0.0f, 0.0f), engine::Keyframe(0.98f, 1.0f)}) {}

engine::Matrix4x4 CameraPrepUtil::OrthoFor(float a) {
  // Symmetric both ways, so the view centre stays where the perspective one was.
  return engine::Matrix4x4::Ortho(-5.0f * a, 5.0f * a, -5.0f, 5.0f, 0.3f, 1000.0f);
}

engine::Matrix4x4 CameraPrepUtil::MatrixLerp(const engine::Matrix4x4& from, const engine::Matrix4x4& to, float t) {
  const float k = engine::Mathf::Clamp01(t);
  engine::Matrix4x4 out;
  for (int i = 0; i < 16; ++i) out[i] = from[i] + (to[i] - from[i]) * k;
  return out;
}

void CameraPrepUtil::Start() {
  *m_Camera = GetComponent<engine::Camera>();
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  *aspect = (width + 1.0f) / (height + 1.0f);
  *Ortho = OrthoFor(*aspect);
  // Read before any blend, since Update later replaces the camera's projection.
  if (*m_Camera) *Prespective = (*m_Camera)->projectionMatrix();
}

void CameraPrepUtil::StartLerp() {
  *startLearp = true;
  *learpT = 0.0f;
}

void CameraPrepUtil::Update() {
  if (!*startLearp) return;
  *learpT += engine::Time::deltaTime() * learpModifier;
  const float w = curveT.Evaluate(*learpT);
  if (engine::Camera* c = m_Camera->TryGet()) {
    c->SetProjectionMatrix(*ortho ? MatrixLerp(*Ortho, *Prespective, w) : MatrixLerp(*Prespective, *Ortho, w));
  }
  // Tested after the matrix is set, so the finishing frame is still drawn with its own weight.
  if (*learpT >= 0.98f) {
    *startLearp = false;
    *ortho = !*ortho;
  }
}
