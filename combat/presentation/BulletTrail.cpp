#include "combat/presentation/BulletTrail.h"

#include "engine/core/Time.h"

engine::Ref<engine::TrailRenderer> BulletTrail::TrailRenderer() {
  if (m_TrailRenderer->IsNull()) *m_TrailRenderer = GetComponent<engine::TrailRenderer>();
  return *m_TrailRenderer;
}

void BulletTrail::Start() {
  engine::TrailRenderer& trail = *TrailRenderer();
  *m_Width = trail.widthMultiplier();
  *m_StartTime = engine::Time::time();
  *m_Color = trail.startColor();
  *m_ColorAlpha = m_Color->a;
}

void BulletTrail::Update() {
  engine::TrailRenderer* trail = TrailRenderer().TryGet();
  if (trail == nullptr) return;
  // A trail without a lifetime is over at once rather than dividing by zero. Past its lifetime t runs above 1
  // and the alpha goes negative, as the game always did.
  const float lifetime = trail->time();
  const float t = lifetime > 0.0f ? (engine::Time::time() - *m_StartTime) / lifetime : 1.0f;
  trail->SetWidthMultiplier(TrailScaleOverTime.Evaluate(t) * *m_Width);
  engine::Color color = *m_Color;
  color.a = (1.0f - t) * *m_ColorAlpha;
  trail->SetStartColor(color);
  trail->SetEndColor(color);
}
