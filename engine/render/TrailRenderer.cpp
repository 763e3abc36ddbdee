#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"

namespace engine {

TrailRenderer::~TrailRenderer() = default;

Vector3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3::zero();
  return (*points_)[static_cast<std::size_t>(index)].position;
}

void TrailRenderer::StepTrail() {
  const double now = Time::timeAsDouble();
  std::vector<Point>& points = *points_;
  // Points are born in time order: the old ones are the front of the list.
  auto firstKept = std::find_if(points.begin(), points.end(), [&](const Point& p) { return !(now - p.born >= time_); });
  points.erase(points.begin(), firstKept);
  const Vector3 here = transform().position();
  if (*lastMove_ < 0.0) *lastMove_ = now;
  if (emitting_) {
    const float minSqr = minVertexDistance_ * minVertexDistance_;
    if (points.empty() || (here - points.back().position).sqrMagnitude() >= minSqr) {
      if (!points.empty()) *lastMove_ = now;
      // Room at the first point for the points of a whole trail's time at this frame rate, so that the list does
      // not grow step by step while the object flies.
      if (points.capacity() == 0) {
        const float dt = std::max(Time::deltaTime(), 1.0f / 240.0f);
        points.reserve(static_cast<std::size_t>(std::clamp(time_ / dt + 2.0f, 8.0f, 512.0f)));
      }
      points.push_back({here, now});
    }
  }
  if (autodestruct_ && now - *lastMove_ >= time_) Destroy(gameObject());
}

void TrailRenderer::OnEnable() {
  Context::Scope scope(OwnerContext());
  RenderSystem::Current().AddTrail(*this);
}
void TrailRenderer::OnDisable() {
  Context::Scope scope(OwnerContext());
  RenderSystem::Current().RemoveTrail(*this);
}

}  // namespace engine
